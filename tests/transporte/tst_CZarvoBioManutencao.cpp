// The biometric maintenance worker against the simulator program's board,
// reached over the event library through the connection manager: count,
// list, fetch, send and delete with their event sequences on boards of each
// generation and technology, a board that keeps answering "still working",
// the start refusals, its own connection, a full base, refused users in the
// failed-users window and the no-progress time-out; and the packet forms it
// chooses for each terminal.

#include "../Monitoramento/AplicacaoTeste.h"
#include "Ambiente.h"

#include "comum/modGlobal.h"
#include "manutencao/CZarvoBioManutencao.h"
#include "terminal/CZarvo.h"
#include "transport/CGerenteConexao.h"
#include "transport/CZarvoGerenciador.h"
#include "transport/CZarvos.h"
#include "transport/ErroZarvo.h"
#include "transport/RelogioZarvo.h"
#include <IBiometriaVestrel.h>
#include <InterfaceBioVestrel.h>
#include <TextosMonitor.h>
#include <frmListaErro.h>

#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The failed-users window is a real window: the program runs as a widget
// application (offscreen in the test runs), with the monitor's texts.
class AplicacaoComJanelas : public ::testing::Environment
{
public:
    // The application object comes first and the texts after it. A failed install is recorded as a
    // non-fatal failure with its message, so the cause shows up in the test output.
    void SetUp() override
    {
        teste::Aplicacao("tst_CZarvoBioManutencao");
        QString erro;
        if (!TextosMonitor::Instalar(&erro))
            ADD_FAILURE() << erro.toStdString();
    }
};
// The variable only gives the call a place to run during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto *const aplicacao = ::testing::AddGlobalTestEnvironment(new AplicacaoComJanelas);

// The system's clock, with a jump a test can add to its tick.
class RelogioComSalto final : public IRelogioZarvo
{
public:
    // The tick counts from the construction of the clock, so a test must install this object
    // before it creates the worker whose times it wants to move.
    RelogioComSalto() { m_inicio.start(); }
    // Milliseconds added to both the tick and the date. Raising it makes a long wait appear to
    // have passed at once: 31 * 1000 moves the clock by 31 seconds without any real waiting.
    qint64 salto = 0;
    // The extra 1 keeps the first reading above zero even when no millisecond has elapsed yet.
    qint64 tick() override { return m_inicio.elapsed() + 1 + salto; }
    QDateTime agora() override { return QDateTime::currentDateTime().addMSecs(salto); }
    // Waits are passed on to the program's own wait, and the jump plays no part in them. Only
    // comparisons of times are affected by it.
    void aguardar(int ms) override { modGlobal::Aguardar(ms); }
    void processarEventos() override { QCoreApplication::processEvents(); }

private:
    QElapsedTimer m_inicio;
};

// Stands in for the maintenance window without opening one: names are answered from a map the test
// fills, and each list of refused users is kept for checking.
class JanelaGravada final : public IJanelaManutencaoBio
{
public:
    std::map<QString, QString> nomes;
    // One entry per call, not per user. A size of 1 therefore proves that the refused users were
    // shown together, once, and an empty vector that nothing was shown.
    std::vector<QStringList> falharam;
    std::optional<bool> botoes;
    QString ConsultaNomeUsuario(const QString &numero) override
    {
        // An unknown number gives an empty name, which the worker turns into an entry with the
        // number alone, as with 3009 in the fetch test.
        const auto it = nomes.find(numero);
        return it == nomes.end() ? QString() : it->second;
    }
    void setNomeUsuario(const QString &) override { }
    void setBotoesHabilitados(bool h) override { botoes = h; }
    void ExibirUsuariosFalharam(const QStringList &linhas) override { falharam.push_back(linhas); }
};

// Shows the refused users in the failed-users window, modally as the
// maintenance window does, and notes what the window listed before its OK
// closes it.
class JanelaComListaErro final : public IJanelaManutencaoBio
{
public:
    std::map<QString, QString> nomes;
    std::vector<QStringList> listadas;
    QString ConsultaNomeUsuario(const QString &numero) override
    {
        const auto it = nomes.find(numero);
        return it == nomes.end() ? QString() : it->second;
    }
    void setNomeUsuario(const QString &) override { }
    void setBotoesHabilitados(bool) override { }
    void ExibirUsuariosFalharam(const QStringList &linhas) override
    {
        frmListaErro janela;
        janela.Acrescentar(linhas);
        // The callback has to be queued before exec(), because exec() blocks until the window
        // closes. It runs once the modal loop is turning, copies the lines while they are still
        // there, and then clicks the button that ends the loop. The captured reference stays valid
        // because the window lives until exec() has returned.
        QTimer::singleShot(0, &janela, [this, &janela] {
            listadas.push_back(janela.Linhas());
            janela.cmdFechar()->click();
        });
        janela.exec();
        EXPECT_EQ(janela.lstUsuariosFalharam()->count(), 0) << "OK empties the list";
    }
};

// The worker's signals as texts, in order.
QStringList *gravar(CZarvoBioManutencao &w, QStringList &ev)
{
    // Builds a handler that notes a fixed name. It takes no parameters, which Qt accepts for a
    // signal with arguments as well. The name is kept as a bare pointer, so only string literals
    // may be passed.
    auto s = [&ev](const char *nome) {
        return [&ev, nome] {
            ev << QString::fromLatin1(nome);
        };
    };
    QObject::connect(&w, &CZarvoBioManutencao::OnConectado, s("Conectado"));
    QObject::connect(&w, &CZarvoBioManutencao::OnNumeroUsuariosRecebido, s("Numero"));
    QObject::connect(&w, &CZarvoBioManutencao::OnListaUsuariosRecebida, s("Lista"));
    QObject::connect(&w, &CZarvoBioManutencao::OnProgresso,
        [&ev](qint32 a, qint32 t) { ev << QStringLiteral("Progresso %1/%2").arg(a).arg(t); });
    // Only the card and the destination table go into the text. Tests that need the templates
    // connect a handler of their own next to this one.
    QObject::connect(&w, &CZarvoBioManutencao::OnUsuarioRecebido,
        [&ev](const QString &, const QString &cartao, const QString &, const QString &,
            const QString &, const QString &,
            const QString &tabela) { ev << QStringLiteral("Recebido %1 %2").arg(cartao, tabela); });
    QObject::connect(&w, &CZarvoBioManutencao::OnUsuariosRecebidos, s("Recebidos"));
    QObject::connect(&w, &CZarvoBioManutencao::OnUsuarioExcluido,
        [&ev](const QString &t) { ev << QStringLiteral("Excluido ") + t; });
    QObject::connect(&w, &CZarvoBioManutencao::OnUsuariosExcluidos, s("Excluidos"));
    QObject::connect(&w, &CZarvoBioManutencao::OnUsuarioEnviado,
        [&ev](const QString &t) { ev << QStringLiteral("Enviado ") + t; });
    QObject::connect(&w, &CZarvoBioManutencao::OnUsuariosEnviados, s("Enviados"));
    QObject::connect(&w, &CZarvoBioManutencao::OnOperacaoFalhou, s("Falhou"));
    QObject::connect(&w, &CZarvoBioManutencao::OnCancelado, s("Cancelado"));
    QObject::connect(&w, &CZarvoBioManutencao::OnBaseCheia, s("BaseCheia"));
    return &ev;
}

// Character i is the seed plus i, kept to one byte, so different seeds give templates that differ
// at every position. From 'A' (65) the text starts 41, 42, 43 in hexadecimal and reaches 00 at i =
// 191, since 65 + 191 = 256. Templates thus contain zero characters and values above 127, which
// have to survive the transfer.
QString templateDe(char semente, int tamanho = 404)
{
    QString t;
    for (int i = 0; i < tamanho; ++i)
        t += QChar((semente + i) & 0xFF);
    return t;
}

// Takes the literals as UTF-8 and keeps their order, because the event checks compare whole
// sequences and not just their contents.
QStringList L(std::initializer_list<const char *> textos)
{
    QStringList r;
    for (const char *t : textos)
        r << QString::fromUtf8(t);
    return r;
}

// Both conditions are needed: the idle state alone would not show that the worker has also stopped
// its timer.
bool ocioso(const CZarvoBioManutencao &w)
{
    return w.EstadoOperacao() == CZarvoBioManutencao::estOcioso && !w.TimerAtivo();
}

// Terminal 5: by default an access-line terminal with firmware 6 and a CAMA
// board, which takes the builder's packets over the event library.
class Manutencao : public ComSimulador
{
protected:
    // The simulator's section of terminal 5, and its board model as the
    // polling engine reported it.
    virtual QString secao() const { return QStringLiteral("profile=acesso2\n"); }
    virtual QString placa() const { return QStringLiteral("96"); }
    // The base scenario is extended with a section for terminal 5. The text from secao() is
    // appended last and must end its own lines, so a derived fixture changes the simulated board
    // by overriding that one method.
    QString cenario() const override
    {
        return cenarioPadrao(porta) + QStringLiteral("[terminal.5]\nlink=tcp\n") + secao();
    }
    void SetUp() override
    {
        ComSimulador::SetUp();
        contexto.Estado().RegistrarPortaAberta({ .TCPIP = porta });
        contexto.Conhecidos().Esquecer();
        contexto.Conhecidos().DefinirModeloBio(5, placa());
        contexto.Conhecidos().DefinirLinhaAcesso(5, true);
        // This is a static member shared by the whole program, so TearDown sets it back to 0.
        // Otherwise the value would carry over into tests that do not use this fixture.
        CZarvo::QtdeTemplatesBio = 2;
        relogio = std::make_shared<RelogioComSalto>();
        contexto.DefinirRelogio(relogio);

        zarvos = std::make_shared<CZarvos>(contexto);
        zarvo = zarvos->Add(5);
        zarvo->MeioComunicacao = 3;
        gerente = std::make_unique<CGerenteConexao>(contexto);
        gerente->setZarvosCadastrados(zarvos);
        // The position in the vector is the terminal number, so only terminal 5 is selected among
        // the 255 flags.
        std::vector<bool> s(255, false);
        s[5] = true;
        gerente->setZarvosSelecionados(s);
        std::vector<qint32> status;
        QObject::connect(gerente.get(), &CGerenteConexao::StatusChanged,
            [&status](qint32, qint32 st, const QString &) { status.push_back(st); });
        ASSERT_TRUE(gerente->Iniciar());
        ASSERT_EQ(status.back(), CGerenteConexao::StatusConectado);

        worker = std::make_unique<CZarvoBioManutencao>(contexto, &janela);
        gravar(*worker, ev);
        worker->setZarvo(zarvo);
        // The link was already made by the connection manager above, so the worker is put directly
        // into its connected, idle state. Without this its start methods would refuse with "Não
        // conectado"; StartAguardarConexao has its own test.
        worker->setEstadoOperacao(CZarvoBioManutencao::estOcioso);
    }
    // The worker goes before the connection manager and both go before the simulator, so that
    // nothing still using the link outlives the side it talks to.
    void TearDown() override
    {
        worker.reset();
        gerente.reset();
        CZarvo::QtdeTemplatesBio = 0;
        ComSimulador::TearDown();
    }

    // Runs until the worker is idle with its timer off.
    ::testing::AssertionResult terminar(int ms = 60000)
    {
        if (esperar([this] { return ocioso(*worker); }, ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "still in state " << worker->EstadoOperacao() << "; events "
            << ev.join(QStringLiteral(", ")).toStdString();
    }
    // Each user takes two consecutive seeds: the first gets 'A' and 'B', the second 'C' and 'D',
    // the third 'E' and 'F'. Tests rely on this when they compare a template. Users a test queued
    // beforehand are sent in the same operation, ahead of these.
    void enviar(const QStringList &numeros)
    {
        char semente = 'A';
        for (const QString &n : numeros) {
            worker->AdicionarUsuarioEnviar(QStringLiteral("0"), n, QString(), templateDe(semente),
                templateDe(char(semente + 1)), QString());
            semente = char(semente + 2);
        }
        worker->StartEnviarUsuarios();
    }
    // Counts and lists the board's two users, with their event sequences.
    void contarEListarDois()
    {
        worker->StartReceberNumUsuarios();
        ASSERT_TRUE(terminar());
        EXPECT_EQ(tomar(), L({ "Numero" }));
        EXPECT_EQ(worker->NumUsuarios(), 2);
        worker->StartReceberListaUsuarios();
        ASSERT_TRUE(terminar());
        EXPECT_EQ(tomar(), (L({ "Progresso 1/2", "Progresso 2/2", "Lista" })));
        ASSERT_EQ(worker->NumUsuarios(), 2);
    }
    // Hands over the recorded events and empties the record, so each check covers only what
    // happened since the previous one.
    QStringList tomar()
    {
        QStringList r = ev;
        ev.clear();
        return r;
    }

    std::shared_ptr<RelogioComSalto> relogio;
    std::shared_ptr<CZarvos> zarvos;
    std::shared_ptr<CZarvoGerenciador> zarvo;
    std::unique_ptr<CGerenteConexao> gerente;
    JanelaGravada janela;
    // Held by pointer so that a test can drop the worker or put in one with another window or
    // packet builder. A replacement starts blank: recording, command object and idle state have to
    // be set again.
    std::unique_ptr<CZarvoBioManutencao> worker;
    QStringList ev;
};

TEST_F(Manutencao, SendCountListFetchAndDeleteWithTheirEventSequences)
{
    janela.nomes[QStringLiteral("1002")] = QStringLiteral("Ana Souza");
    // The first number is padded to ten digits on purpose. The sent event repeats it as queued,
    // the list gives it with sixteen digits, and the fetched user carries it as 1001.
    enviar({ QStringLiteral("0000001001"), QStringLiteral("1002"), QStringLiteral("1003") });
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(),
        (L({ "Progresso 1/3", "Enviado 0000001001", "Progresso 2/3", "Enviado 1002",
            "Progresso 3/3", "Enviado 1003", "Enviados" })));
    EXPECT_EQ(zarvo->VersaoSuperior, 6) << "the first step read the firmware level";
    EXPECT_TRUE(janela.falharam.empty()) << "nothing refused, nothing shown";
    // The control answer holds the first template as the second word, in hexadecimal. The seed is
    // 'C' because user 1002 is the second in the queue.
    EXPECT_EQ(sim.controle(QStringLiteral("bio 5 user 1002")).section(QLatin1Char(' '), 1, 1),
        QString::fromLatin1(templateDe('C').toLatin1().toHex()))
        << "the board holds the second user's first template as sent";

    worker->StartReceberNumUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(), L({ "Numero" }));
    EXPECT_EQ(worker->NumUsuarios(), 3);

    worker->StartReceberListaUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(), (L({ "Progresso 1/3", "Progresso 2/3", "Progresso 3/3", "Lista" })));
    ASSERT_EQ(worker->NumUsuarios(), 3);
    // Positions in the list count from 1, and numbers from this board keep their leading zeros up
    // to sixteen digits.
    EXPECT_EQ(worker->NumDoUsuario(1), QStringLiteral("0000000000001001"));
    EXPECT_EQ(worker->NumDoUsuario(3), QStringLiteral("0000000000001003"));
    // The result is true when there is no list, so false here means that the fetched list is held.
    EXPECT_FALSE(worker->CheckmcolLista());

    QStringList recebidos;
    QString template2;
    QObject::connect(worker.get(), &CZarvoBioManutencao::OnUsuarioRecebido,
        [&](const QString &master, const QString &cartao, const QString &, const QString &,
            const QString &t2, const QString &dataHora, const QString &) {
            EXPECT_TRUE(master.isEmpty() && dataHora.isEmpty());
            recebidos << cartao;
            if (cartao == QLatin1String("1002"))
                template2 = t2;
        });
    // No user is queued for this start: it works through the list fetched just before, which is
    // why the totals are again 3.
    worker->StartReceberTodosUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(),
        (L({ "Progresso 1/3", "Recebido 1001 UsuariosBioCama", "Progresso 2/3",
            "Recebido 1002 UsuariosBioCama", "Progresso 3/3", "Recebido 1003 UsuariosBioCama",
            "Recebidos" })))
        << "the progress comes when the board accepts the request, before the user";
    // The second template of the second user has seed 'D', one after the 'C' checked on the board
    // above.
    EXPECT_EQ(template2, templateDe('D'));

    // A queued deletion may carry the holder's name after the number. Only the number matters to
    // the board, while the event returns the whole text as it was queued.
    worker->AdicionarUsuarioExcluir(QStringLiteral("1002 - Ana Souza"));
    worker->AdicionarUsuarioExcluir(QStringLiteral("1003"));
    worker->StartExcluirUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(),
        (L({ "Progresso 1/2", "Excluido 1002 - Ana Souza", "Progresso 2/2", "Excluido 1003",
            "Excluidos" })));
    EXPECT_TRUE(sim.controle(QStringLiteral("bio 5")).contains(QLatin1String("users=1")))
        << sim.controle(QStringLiteral("bio 5")).toStdString();
}

TEST_F(Manutencao, FullBaseEndsTheSendAndRefusedUsersAreListedWithTheirNames)
{
    // Room for two users: 2001 takes the first place, 2002 is refused and takes none, 2003 takes
    // the second, and 2004 finds the base full.
    ASSERT_TRUE(sim.controle(QStringLiteral("bio 5 capacity 2")).startsWith(QLatin1String("OK")));
    janela.nomes[QStringLiteral("2002")] = QStringLiteral("Bruno Lima");
    // The second user has no template: the board cannot store it.
    worker->AdicionarUsuarioEnviar(QStringLiteral("0"), QStringLiteral("2001"), QString(),
        templateDe('a'), templateDe('b'), QString());
    worker->AdicionarUsuarioEnviar(
        QStringLiteral("0"), QStringLiteral("2002"), QString(), QString(), QString(), QString());
    worker->AdicionarUsuarioEnviar(QStringLiteral("0"), QStringLiteral("2003"), QString(),
        templateDe('c'), templateDe('d'), QString());
    worker->AdicionarUsuarioEnviar(QStringLiteral("0"), QStringLiteral("2004"), QString(),
        templateDe('e'), templateDe('f'), QString());
    worker->StartEnviarUsuarios();
    ASSERT_TRUE(terminar());
    // The refused user gets no progress step of its own, so 2003 is reported as 2/4 although it is
    // third in the queue. The total still counts all four.
    EXPECT_EQ(tomar(),
        (L({ "Progresso 1/4", "Enviado 2001", "Progresso 2/4", "Enviado 2003", "BaseCheia" })))
        << "a full base at user K+1 ends the send without OnUsuariosEnviados";
    ASSERT_EQ(janela.falharam.size(), 1u);
    // User 2004, turned away because the base was full, is not among the refused users. That case
    // is reported by OnBaseCheia alone.
    EXPECT_EQ(janela.falharam[0], L({ "2002 - Bruno Lima" }));
    EXPECT_THROW(worker->StartEnviarUsuarios(), ErroZarvo) << "the users not sent were dropped";
}

TEST_F(Manutencao, DeletionRefusedThreeTimesIsGivenUpWithoutItsEvent)
{
    // Nothing was sent in this test, so the board does not hold 7777. Giving up on one user does
    // not fail the operation, which still closes with OnUsuariosExcluidos.
    worker->AdicionarUsuarioExcluir(QStringLiteral("7777"));
    worker->StartExcluirUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(), (L({ "Progresso 1/1", "Excluidos" })));
}

TEST_F(Manutencao, FetchOfAUserTheBoardDoesNotHoldListsItAsFailed)
{
    enviar({ QStringLiteral("3001") });
    ASSERT_TRUE(terminar());
    tomar();
    // The missing user is queued first to show that a refusal does not stop the fetch. The next
    // user is still received, and takes progress step 1/2.
    worker->AdicionarUsuarioReceber(QStringLiteral("3009"));
    worker->AdicionarUsuarioReceber(QStringLiteral("3001"));
    worker->StartReceberUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(), (L({ "Progresso 1/2", "Recebido 3001 UsuariosBioCama", "Recebidos" })));
    ASSERT_EQ(janela.falharam.size(), 1u) << "the refused user is shown when the fetch ends";
    EXPECT_EQ(janela.falharam[0], L({ "3009" })) << "no known holder: the number alone";
}

TEST_F(Manutencao, TheBlockingCountAsksTheBoardDirectly)
{
    enviar({ QStringLiteral("4001"), QStringLiteral("4002") });
    ASSERT_TRUE(terminar());
    // This call returns the count itself instead of raising OnNumeroUsuariosRecebido, so there is
    // no need to wait for the idle state.
    EXPECT_EQ(worker->receberQuantidadeUsuariosZarvo(), 2);
    ASSERT_TRUE(
        sim.controle(QStringLiteral("biobusy 5 1000000 working")).startsWith(QLatin1String("OK")));
    // A result of 0 can thus mean an empty base as well as a board that did not answer, and a
    // caller cannot tell the two apart from the number.
    EXPECT_EQ(worker->receberQuantidadeUsuariosZarvo(), 0) << "no answer counts nobody";
}

// A board that answers "still working" (status 0) K times after each request
// before its answer: every operation waits and ends as with a quick board.
TEST_F(Manutencao, ABoardStillWorkingIsWaitedFor)
{
    ASSERT_TRUE(sim.controle(QStringLiteral("biobusy 5 3 nodata")).startsWith(QLatin1String("OK")));
    enviar({ QStringLiteral("5001"), QStringLiteral("5002") });
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(),
        (L({ "Progresso 1/2", "Enviado 5001", "Progresso 2/2", "Enviado 5002", "Enviados" })));
    contarEListarDois();
    worker->StartReceberTodosUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(),
        (L({ "Progresso 1/2", "Recebido 5001 UsuariosBioCama", "Progresso 2/2",
            "Recebido 5002 UsuariosBioCama", "Recebidos" })));
    worker->AdicionarUsuarioExcluir(QStringLiteral("5001"));
    worker->StartExcluirUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(), (L({ "Progresso 1/1", "Excluido 5001", "Excluidos" })));
}

// A board that never gets past "still working": after the answers allowed
// and 30 s since the request, the operation fails and the worker is idle.
TEST_F(Manutencao, ABoardStillWorkingAfterThirtySecondsFailsTheOperation)
{
    ASSERT_TRUE(
        sim.controle(QStringLiteral("biobusy 5 1000000 nodata")).startsWith(QLatin1String("OK")));
    enviar({ QStringLiteral("6001") });
    // The jump must come after the request is out. The 30 seconds count from the request, so
    // moving the clock any earlier would only move its starting point as well.
    ASSERT_TRUE(esperar(
        [this] { return worker->EstadoOperacao() == CZarvoBioManutencao::estAguardarResposta; }));
    relogio->salto += 31 * 1000;
    ASSERT_TRUE(terminar());
    // 31 seconds is far below the 800 second no-progress limit of this link, so it is the rule for
    // busy boards that ends the operation. It reports the failure alone, whereas the no-progress
    // limit adds "Cancelado".
    EXPECT_EQ(tomar(), L({ "Falhou" }));
    EXPECT_FALSE(worker->IsBusy());
}

// Reads the board's answers as ours does, except that it finds every answer
// to a user list request refused: the status a builder of another board
// generation may read where ours finds "done".
class ListaRecusada final : public InterfaceBioVestrel
{
public:
    // The base method still runs, because it fills in the packet number, packet count and size
    // returned through the reference parameters. Only its status is replaced, by the refused value
    // 2.
    quint8 TratarRespostaListaUsuarios(int modelo, const QByteArray &resposta, quint8 &numeroPacote,
        quint8 &quantidadePacotes, quint16 &tamanhoPacote) override
    {
        (void)InterfaceBioVestrel::TratarRespostaListaUsuarios(
            modelo, resposta, numeroPacote, quantidadePacotes, tamanhoPacote);
        return 2;
    }
};

// A list answer the builder reads as refused fails the list as any other
// failure of the worker does: no list is taken, and the worker is idle.
TEST_F(Manutencao, AListAnswerReadAsRefusedFailsTheList)
{
    enviar({ QStringLiteral("9001"), QStringLiteral("9002") });
    ASSERT_TRUE(terminar());
    tomar();
    // The two users stay on the board and the command object keeps its link, so only the reading
    // of the answer differs from a normal list.
    worker = std::make_unique<CZarvoBioManutencao>(
        contexto, &janela, std::make_unique<ListaRecusada>());
    gravar(*worker, ev);
    worker->setZarvo(zarvo);
    worker->setEstadoOperacao(CZarvoBioManutencao::estOcioso);
    worker->StartReceberListaUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(), (L({ "Falhou", "Cancelado" })));
    // The count stays at 0 although the board holds two users: nothing from the refused answer may
    // reach the list.
    EXPECT_EQ(worker->NumUsuarios(), 0);
    EXPECT_FALSE(worker->IsBusy());
}

TEST_F(Manutencao, RefusedUsersAreListedInTheFailedUsersWindow)
{
    JanelaComListaErro listaErro;
    listaErro.nomes[QStringLiteral("7002")] = QStringLiteral("Carla Dias");
    worker = std::make_unique<CZarvoBioManutencao>(contexto, &listaErro);
    gravar(*worker, ev);
    worker->setZarvo(zarvo);
    worker->setEstadoOperacao(CZarvoBioManutencao::estOcioso);
    // Users without templates: the board cannot store them.
    for (const char *n : { "7001", "7002" })
        worker->AdicionarUsuarioEnviar(QStringLiteral("0"), QString::fromLatin1(n), QString(),
            QString(), QString(), QString());
    // This call starts the send for all three queued users. The two without templates are refused
    // without a progress step, so 7003 comes out as 1/3.
    enviar({ QStringLiteral("7003") });
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(), (L({ "Progresso 1/3", "Enviado 7003", "Enviados" })));
    // One window with both users, opened when the operation ends, and not one window for each
    // refusal.
    ASSERT_EQ(listaErro.listadas.size(), 1u);
    EXPECT_EQ(listaErro.listadas[0], (L({ "7001", "7002 - Carla Dias" })))
        << "card - name, or the card alone when nobody holds it";
}

// The worker's own connection: a command object that was never linked is
// connected through the worker's connection manager, then works as usual.
TEST_F(Manutencao, ItsOwnConnectionLinksTheTerminal)
{
    worker.reset();
    gerente.reset(); // frees the port; the simulated terminal comes back to the worker's
    auto proprios = std::make_shared<CZarvos>(contexto);
    // A fresh command object that the fixture's connection manager never saw, so a link can only
    // come from the worker itself.
    auto z = proprios->Add(5);
    z->MeioComunicacao = 3;
    CZarvoBioManutencao w(contexto, &janela);
    gravar(w, ev);
    w.setZarvo(z);
    ASSERT_FALSE(w.IsConnected());
    w.StartAguardarConexao();
    ASSERT_TRUE(esperar([&] { return ev.contains(QStringLiteral("Conectado")); }, 30000))
        << ev.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(w.IsConnected());
    EXPECT_FALSE(w.IsBusy());
    // The check below expects a single "Conectado", which proves that a second call neither
    // connects again nor repeats the event.
    w.StartAguardarConexao(); // already connected: nothing more
    EXPECT_EQ(tomar(), L({ "Conectado" }));
    w.StartReceberNumUsuarios();
    ASSERT_TRUE(esperar([&] { return ocioso(w); }, 60000));
    EXPECT_EQ(tomar(), L({ "Numero" }));
    EXPECT_EQ(z->VersaoSuperior, 6) << "the firmware was read once the link was up";
}

// Boards of the other generations and technologies, each with its packet
// forms: what is sent comes back as it was stored, under its own numbers.
struct Geracao
{
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char *nome;
    const char *secao; // the simulator's section of terminal 5
    const char *placa; // the board model the polling engine reported
    const char *tabela; // where fetched users go
    // The templates queued for the user and what the board then holds.
    std::function<std::pair<QString, QString>()> templates;
    // Turns the queued pair into the pair expected back from the board, since some packet forms
    // alter a template on the way.
    std::function<std::pair<QString, QString>(const QString &, const QString &)> guardados;
    // The length follows the board's packet form: "8002", "00008002" or all sixteen digits. The
    // same text is then used to fetch and to delete the user.
    const char *numeroListado; // of user 8002
};

// Overriding these two texts is enough to change the board, because the base SetUp reads them
// through virtual calls when it writes the scenario and records the model.
class ManutencaoGeracoes : public Manutencao, public ::testing::WithParamInterface<Geracao>
{
protected:
    QString secao() const override { return QString::fromLatin1(GetParam().secao); }
    QString placa() const override { return QString::fromLatin1(GetParam().placa); }
};

TEST_P(ManutencaoGeracoes, SendCountListFetchAndDelete)
{
    const Geracao &g = GetParam();
    const auto [t1, t2] = g.templates();
    const auto [g1, g2] = g.guardados(t1, t2);
    for (const char *n : { "8001", "8002" })
        worker->AdicionarUsuarioEnviar(
            QStringLiteral("0"), QString::fromLatin1(n), QString(), t1, t2, QString());
    worker->StartEnviarUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(),
        (L({ "Progresso 1/2", "Enviado 8001", "Progresso 2/2", "Enviado 8002", "Enviados" })));

    contarEListarDois();
    // A fatal failure inside the helper ends the helper only. Without this check the test would go
    // on with a list that may not have arrived.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(worker->NumDoUsuario(2), QString::fromLatin1(g.numeroListado));

    QString cartao, recebido1, recebido2, tabela;
    QObject::connect(worker.get(), &CZarvoBioManutencao::OnUsuarioRecebido,
        [&](const QString &, const QString &c, const QString &, const QString &a, const QString &b,
            const QString &, const QString &t) {
            cartao = c;
            recebido1 = a;
            recebido2 = b;
            tabela = t;
        });
    worker->AdicionarUsuarioReceber(QString::fromLatin1(g.numeroListado));
    worker->StartReceberUsuarios();
    ASSERT_TRUE(terminar());
    // Only the last event is compared, because the text of the received event contains the card
    // and table, which vary with the board. Both are checked separately below.
    EXPECT_EQ(tomar().last(), QStringLiteral("Recebidos"));
    EXPECT_EQ(tabela, QString::fromLatin1(g.tabela));
    EXPECT_TRUE(cartao.endsWith(QLatin1String("8002"))) << cartao.toStdString();
    EXPECT_EQ(recebido1, g1);
    EXPECT_EQ(recebido2, g2);

    worker->AdicionarUsuarioExcluir(QString::fromLatin1(g.numeroListado));
    worker->StartExcluirUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(),
        (QStringList { QStringLiteral("Progresso 1/1"),
            QStringLiteral("Excluido ") + QLatin1String(g.numeroListado),
            QStringLiteral("Excluidos") }));
    EXPECT_TRUE(sim.controle(QStringLiteral("bio 5")).contains(QLatin1String("users=1")));
}

// A Nitgen template as the register keeps it: its bytes 2 and 3 are 0 and 3,
// so it goes as it is.
QString templateNitgen(char semente)
{
    QString t = templateDe(semente);
    t[2] = QChar(0);
    t[3] = QChar(3);
    return t;
}

// Writes 256 bytes as 512 lower-case digits, two for each byte. From 'S' (83) the text begins
// 535455 and wraps to 00 at i = 173, so every byte value occurs once.
QString hexDe(char semente)
{
    QString h;
    for (int i = 0; i < 256; ++i)
        h += QStringLiteral("%1").arg(quint8(semente + i), 2, 16, QLatin1Char('0'));
    return h;
}

INSTANTIATE_TEST_SUITE_P(Placas, ManutencaoGeracoes,
    ::testing::Values(
        // Firmware 4 with board 83: the older packets (command 120, answer 220),
        // two templates fixed up into 400-character halves, numbers as text.
        Geracao { "older", "profile=bio\nfirmware=4.50\n", "83", "UsuariosBio",
            [] {
                return std::pair { templateDe('A'), templateDe('a') };
            },
            [](QString a, QString b) {
                // The fix-up changes its arguments in place, so this lambda takes copies and
                // leaves the queued templates as they were. The exact result of the fix-up is
                // checked on its own in TemplateFixUpsAndSagemHex.
                CZarvoBioManutencao::ConsertarTemplateLight(a, b);
                return std::pair { a, b };
            },
            "8002" },
        // Firmware 6, Nitgen board reported as "5360": the last 8 of 16 digits.
        Geracao { "nitgen", "profile=nitgen\n", "5360", "UsuariosBio",
            [] {
                return std::pair { templateNitgen('N'), templateNitgen('n') };
            },
            [](const QString &a, const QString &b) {
                return std::pair { a, b };
            },
            "00008002" },
        // Firmware 6, Sagem board: hexadecimal templates go as bytes, fetched
        // users come in the Sagem buffer with all 16 digits.
        Geracao { "sagem", "profile=sagem\n", "64", "UsuariosBioSagem",
            [] {
                return std::pair { hexDe('S'), hexDe('s') };
            },
            [](const QString &a, const QString &b) {
                return std::pair { CZarvoBioManutencao::HexParaTemplateSagem(a),
                    CZarvoBioManutencao::HexParaTemplateSagem(b) };
            },
            "0000000000008002" }),
    [](const ::testing::TestParamInfo<Geracao> &i) { return std::string(i.param.nome); });

// --- without the simulator ---------------------------------------------------

struct CasoRecusa
{
    const char *nome;
    // Brings a new worker into the state in which the start must be refused. An empty body leaves
    // it without a command object.
    std::function<void(CZarvoBioManutencao &, std::shared_ptr<CZarvoGerenciador>)> preparar;
    qint32 numero;
    const char *texto;
};

TEST(ManutencaoInicio, StartsAreRefusedBeforeAnythingChanges)
{
    garantirAplicacao();
    ContextoMonitor contexto;
    // The error numbers do not fit a positive 32-bit integer, so they are written unsigned and
    // converted to the negative value that the exception carries.
    const std::vector<CasoRecusa> casos {
        { "no command object", [](CZarvoBioManutencao &, auto) {}, qint32(0x80040001u),
            "Zarvo não cofigurado" },
        { "not connected", [](CZarvoBioManutencao &w, auto z) { w.setZarvo(z); },
            qint32(0x80040002u), "Não conectado" },
        { "busy",
            [](CZarvoBioManutencao &w, auto z) {
                w.setZarvo(z);
                w.setEstadoOperacao(CZarvoBioManutencao::estOcioso);
                w.StartReceberNumUsuarios();
            },
            qint32(0x80040003u), "Processando outra requisição" },
    };
    using Inicio = void (CZarvoBioManutencao::*)();
    const std::vector<Inicio> inicios { &CZarvoBioManutencao::StartReceberNumUsuarios,
        &CZarvoBioManutencao::StartReceberListaUsuarios, &CZarvoBioManutencao::StartReceberUsuarios,
        &CZarvoBioManutencao::StartReceberTodosUsuarios, &CZarvoBioManutencao::StartExcluirUsuarios,
        &CZarvoBioManutencao::StartEnviarUsuarios };
    // Each of the three situations meets each of the six starts with a worker of its own, so no
    // refusal can influence the next one.
    for (const CasoRecusa &c : casos)
        for (std::size_t i = 0; i < inicios.size(); ++i) {
            SCOPED_TRACE(std::string(c.nome) + ", start " + std::to_string(i));
            CZarvoBioManutencao w(contexto, nullptr);
            c.preparar(w, std::make_shared<CZarvoGerenciador>(contexto));
            const qint32 estado = w.EstadoOperacao();
            const bool timer = w.TimerAtivo();
            // All three queues get an entry, so an empty queue cannot be the reason for a refusal,
            // and the situation under test is the only one left.
            w.AdicionarUsuarioReceber(QStringLiteral("1"));
            w.AdicionarUsuarioExcluir(QStringLiteral("1"));
            w.AdicionarUsuarioEnviar(QStringLiteral("0"), QStringLiteral("1"), QString(),
                QStringLiteral("t"), QStringLiteral("t"), QString());
            // The exception is caught by hand because its number, origin and text are compared,
            // which EXPECT_THROW alone would not allow.
            try {
                (w.*inicios[i])();
                ADD_FAILURE() << "started";
            } catch (const ErroZarvo &e) {
                EXPECT_EQ(e.numero(), c.numero);
                EXPECT_EQ(e.origem(), QStringLiteral("CZarvoBioManutencao"));
                EXPECT_EQ(e.descricao(), QString::fromUtf8(c.texto));
            }
            // The state and timer were read after the preparation, so in the busy case this shows
            // that the refused start left the running operation alone.
            EXPECT_EQ(w.EstadoOperacao(), estado);
            EXPECT_EQ(w.TimerAtivo(), timer);
        }
}

TEST(ManutencaoInicio, IdleAndConnectedFollowTheState)
{
    garantirAplicacao();
    ContextoMonitor contexto;
    CZarvoBioManutencao w(contexto, nullptr);
    EXPECT_FALSE(w.IsConnected());
    EXPECT_FALSE(w.IsBusy());
    w.setEstadoOperacao(CZarvoBioManutencao::estOcioso);
    EXPECT_TRUE(w.IsConnected());
    EXPECT_FALSE(w.IsBusy());
    // The loop depends on the working states having consecutive values between these two. A state
    // added outside that range would not be covered.
    for (qint32 e = CZarvoBioManutencao::estReceberNumUsuarios;
         e <= CZarvoBioManutencao::estAguardarResposta; ++e) {
        w.setEstadoOperacao(e);
        EXPECT_TRUE(w.IsBusy()) << e;
    }
    EXPECT_TRUE(w.CheckmcolLista()) << "no list before one was fetched";
}

// A link that never carries a packet: only the no-progress limit ends the
// operation, with the failure and the cancellation in the same step.
// A worker whose command object has no link (nothing is ever sent) and a
// firmware level already known, connected and deleting user 1, its events
// recorded, its clock one the test moves.
struct ExclusaoSemLigacao
{
    explicit ExclusaoSemLigacao(ContextoMonitor &contexto, qint32 meio)
        : z(std::make_shared<CZarvoGerenciador>(contexto))
        , w(contexto, nullptr)
    {
        z->MeioComunicacao = meio;
        // With the firmware level known, the first step has no need to ask for it. The operation
        // goes straight to its work, and no answer is expected that could count as progress.
        z->VersaoSuperior = 6;
        gravar(w, ev);
        w.setZarvo(z);
        w.setEstadoOperacao(CZarvoBioManutencao::estOcioso);
        w.AdicionarUsuarioExcluir(QStringLiteral("1"));
        w.StartExcluirUsuarios();
    }
    std::shared_ptr<CZarvoGerenciador> z;
    CZarvoBioManutencao w;
    QStringList ev;
};

TEST(ManutencaoInicio, NoProgressLimitIs200SecondsOnSerialAnd800Otherwise)
{
    garantirAplicacao();
    ContextoMonitor contexto;
    auto relogio = std::make_shared<RelogioComSalto>();
    contexto.DefinirRelogio(relogio);
    // The first value is the communication medium: 0 gives the serial limit of 200 seconds, while
    // 2 and 3 give 800.
    for (const auto &[meio, limite] : { std::pair { 0, 200 }, { 2, 800 }, { 3, 800 } }) {
        SCOPED_TRACE(meio);
        ExclusaoSemLigacao e(contexto, meio);
        EXPECT_EQ(e.w.LimiteSemProgresso(), limite);
        // Two seconds are left as a margin for the time the test itself takes. On serial the clock
        // stands at 198 seconds, and the 3 added below bring it to 201, past the limit of 200. The
        // jumps add up over the cases, which does no harm because each new worker starts counting
        // from the current clock.
        relogio->salto += qint64(limite - 2) * 1000;
        // The timer step is called directly, since no event loop runs here to fire it.
        e.w.mTimer_Timer();
        EXPECT_TRUE(e.ev.isEmpty()) << "within the limit";
        relogio->salto += 3000;
        e.w.mTimer_Timer();
        EXPECT_EQ(e.ev, (L({ "Falhou", "Cancelado" })));
        EXPECT_TRUE(ocioso(e.w));
        EXPECT_TRUE(e.w.CheckmcolLista());
    }
}

TEST(ManutencaoInicio, TimeOutWhileAwaitingADeletionStillReturnsToIdle)
{
    garantirAplicacao();
    ContextoMonitor contexto;
    auto relogio = std::make_shared<RelogioComSalto>();
    contexto.DefinirRelogio(relogio);
    ExclusaoSemLigacao e(contexto, 3);
    // The state is forced because without a link the worker would not get as far as waiting for a
    // deletion's answer. The time-out must lead back to idle from there too.
    e.w.setEstadoOperacao(CZarvoBioManutencao::estAguardarExclusao);
    relogio->salto += 801 * 1000;
    e.w.mTimer_Timer();
    EXPECT_EQ(e.ev, (L({ "Falhou", "Cancelado" })));
    EXPECT_TRUE(ocioso(e.w));
    EXPECT_FALSE(e.w.IsBusy());
}

TEST(ManutencaoInicio, CancelWhileIdleCancelsTheNextOperationUnlessTheLocalDeleteClearedIt)
{
    garantirAplicacao();
    ContextoMonitor contexto;
    auto z = std::make_shared<CZarvoGerenciador>(contexto);
    z->VersaoSuperior = 6;
    CZarvoBioManutencao w(contexto, nullptr);
    QStringList ev;
    gravar(w, ev);
    w.setZarvo(z);
    w.setEstadoOperacao(CZarvoBioManutencao::estOcioso);
    // The request is kept while the worker is idle. Starting an operation does not clear it, so
    // the first timer step of the deletion ends it before any work is done.
    w.setCancelar(true);
    w.AdicionarUsuarioExcluir(QStringLiteral("1"));
    w.StartExcluirUsuarios();
    w.mTimer_Timer();
    EXPECT_EQ(ev, L({ "Cancelado" }));
    EXPECT_TRUE(ocioso(w));
    EXPECT_THROW(w.StartExcluirUsuarios(), ErroZarvo) << "the queue was dropped";

    ev.clear();
    w.setCancelar(true);
    // Reports the cancellation at once, without a timer step, and withdraws the request. The
    // deletion started next therefore keeps running, and the single "Cancelado" in the record is
    // still this one.
    w.CancelarExcluirLocal();
    EXPECT_EQ(ev, L({ "Cancelado" }));
    w.AdicionarUsuarioExcluir(QStringLiteral("1"));
    w.StartExcluirUsuarios();
    w.mTimer_Timer();
    EXPECT_EQ(ev, L({ "Cancelado" })) << "the flag was cleared";
    EXPECT_TRUE(w.IsBusy());
}

// --- packet forms ------------------------------------------------------------

TEST(FormasDePacote, ModelAndCommandsByFirmwareTypeAndBoard)
{
    struct Caso
    {
        qint16 versao, tipo;
        const char *placa;
        quint8 modelo, requisicao, resposta;
    };
    // Below firmware 5 the board decides: 83, 48 and 64 select the light model, while 90 or an
    // unknown board select the plain emulated one. From firmware 6 the commands change to 140 and
    // 240. There the biometric type selects the model where it is given, and with type 0 the board
    // does.
    const Caso casos[] = {
        { 3, 0, "83", ModeloEmuladoLight, 120, 220 },
        { 3, 0, "90", ModeloEmulado, 120, 220 },
        { 4, 0, "48", ModeloEmuladoLight, 120, 220 },
        { 4, 0, "64", ModeloEmuladoLight, 120, 220 },
        { 4, 0, "", ModeloEmulado, 120, 220 },
        { 5, 0, "83", ModeloNaoEmulado, 120, 220 },
        { 6, 0, "83", ModeloNitgen, 140, 240 },
        { 7, 1, "", ModeloCama, 140, 240 },
        { 7, 2, "", ModeloSagem, 140, 240 },
        { 8, 3, "", ModeloCama, 140, 240 },
    };
    for (const Caso &c : casos) {
        const auto m = CZarvoBioManutencao::DefinirModeloComunicacao(
            c.versao, c.tipo, QString::fromLatin1(c.placa));
        EXPECT_EQ(m.modelo, c.modelo) << c.versao << " " << c.tipo << " " << c.placa;
        EXPECT_EQ(m.comandoRequisicao, c.requisicao) << c.versao;
        EXPECT_EQ(m.comandoResposta, c.resposta) << c.versao;
    }
}

TEST(FormasDePacote, TemplateFixUpsAndSagemHex)
{
    QString t1 = templateDe('A'), t2 = templateDe('z');
    // The joined text is taken first because the fix-up overwrites both templates.
    const QString junto = t1 + t2;
    CZarvoBioManutencao::ConsertarTemplateLight(t1, t2);
    // The two templates of 404 characters are treated as one text of 808. The first half becomes a
    // "0" and characters 0 to 398. The second takes characters 399 to 798, that is the last 5 of
    // the first template and the first 395 of the second. The final 9 are dropped.
    EXPECT_EQ(t1, QStringLiteral("0") + junto.left(399));
    EXPECT_EQ(t2, junto.mid(399, 400));

    QString hex;
    for (int i = 0; i < 256; ++i)
        hex += QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0'));
    const QString bytes = CZarvoBioManutencao::HexParaTemplateSagem(hex);
    ASSERT_EQ(bytes.size(), 256);
    EXPECT_EQ(bytes.at(0).unicode(), 0);
    EXPECT_EQ(bytes.at(255).unicode(), 255);
    // Text that is not exactly 512 hexadecimal digits comes back unchanged: 400 valid digits, one
    // digit too few, and the right length with a "g" in it. Templates already in another form thus
    // pass through.
    for (const QString &inalterado : { QString(400, QLatin1Char('A')), hex.left(511),
             QString(hex).replace(10, 1, QLatin1Char('g')) })
        EXPECT_EQ(CZarvoBioManutencao::HexParaTemplateSagem(inalterado), inalterado);

    // Each character is lowered by one and written in hexadecimal, starting from the second: 13
    // gives 12 and BC gives BB. A zero drops below zero and gives the four digits FFFF. The five
    // that follow hold 1 and give 00 each, so eight characters are read and the first and last are
    // left out.
    QString s(10, QChar(1));
    s[1] = QChar(0x13);
    s[2] = QChar(0);
    s[3] = QChar(0xBC);
    EXPECT_EQ(CZarvoBioManutencao::NumeroUsuarioSagem(s), QStringLiteral("12FFFFBB0000000000"));
}

TEST(FormasDePacote, ListRecordNumbersByFirmwareModeAndBoard)
{
    garantirAplicacao();
    ContextoMonitor contexto;
    contexto.Conhecidos().Esquecer();
    auto z = std::make_shared<CZarvoGerenciador>(contexto);
    // The board model is looked up by terminal number, so this has to match the 9 used in
    // DefinirModeloBio below.
    z->Numero = 9;
    CZarvoBioManutencao w(contexto, nullptr);
    w.setZarvo(z);
    // One record: 0000001234567890 as pairs plus one.
    const QByteArray registro = QByteArray::fromHex("0101011335577991");
    // The four leading bytes give the number of records, 1, and the length of each, 8. The record
    // holds 01 01 01 13 35 57 79 91, and one less in each byte reads 00 00 00 12 34 56 78 90.
    const QByteArray pacote = QByteArray::fromHex("00010008") + registro;
    struct Caso
    {
        qint16 versao, tipo;
        bool dezesseis;
        const char *placa, *numero;
    };
    // The same record is read in three lengths. Boards 5360 and 83 keep the last 8 digits, and
    // board 96 gives 10. The sixteen-digit mode or biometric type 2 gives all 16, even on board
    // 96.
    const Caso casos[] = {
        { 6, 0, false, "5360", "34567890" },
        { 6, 0, false, "83", "34567890" },
        { 6, 0, false, "96", "1234567890" },
        { 6, 0, true, "96", "0000001234567890" },
        { 6, 2, false, "96", "0000001234567890" },
    };
    for (const Caso &c : casos) {
        z->VersaoSuperior = c.versao;
        z->TipoBiometria = c.tipo;
        z->Habilita_16digitos = c.dezesseis;
        contexto.Conhecidos().DefinirModeloBio(9, QString::fromLatin1(c.placa));
        EXPECT_EQ(w.NumerosDaLista(pacote), L({ c.numero })) << c.placa << " " << c.tipo;
    }
    z->VersaoSuperior = 4;
    // On firmware 4 the numbers are plain text: two records of 11 bytes, each filled up with zero
    // bytes that must not reach the result. The lengths are given explicitly because a QByteArray
    // made from a bare literal would stop at the first zero.
    EXPECT_EQ(w.NumerosDaLista(QByteArray::fromHex("0002000b")
                  + QByteArray("123\0\0\0\0\0\0\0\0", 11) + QByteArray("4567\0\0\0\0\0\0\0", 11)),
        (L({ "123", "4567" })));
    contexto.Conhecidos().Esquecer();
}

} // namespace
