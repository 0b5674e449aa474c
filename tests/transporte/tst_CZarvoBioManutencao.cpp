// The biometric maintenance worker against the simulator program's board,
// reached over the event library through the connection manager: count,
// list, fetch, send and delete with their event sequences, the start
// refusals, a full base, refused users and the no-progress time-out; and the
// packet forms it chooses for each terminal.

#include "Ambiente.h"

#include <CGerenteConexao.h>
#include <CZarvo.h>
#include <CZarvoBioManutencao.h>
#include <CZarvoGerenciador.h>
#include <CZarvos.h>
#include <ErroZarvo.h>
#include <IBiometriaVestrel.h>
#include <RelogioZarvo.h>
#include <modGlobal.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// The system's clock, with a jump a test can add to its tick.
class RelogioComSalto final : public IRelogioZarvo
{
public:
    RelogioComSalto() { m_inicio.start(); }
    qint64 salto = 0;
    qint64 tick() override { return m_inicio.elapsed() + 1 + salto; }
    QDateTime agora() override { return QDateTime::currentDateTime().addMSecs(salto); }
    void aguardar(int ms) override { modGlobal::Aguardar(ms); }
    void processarEventos() override { QCoreApplication::processEvents(); }

private:
    QElapsedTimer m_inicio;
};

class JanelaGravada final : public IJanelaManutencaoBio
{
public:
    std::map<QString, QString> nomes;
    std::vector<QStringList> falharam;
    std::optional<bool> botoes;
    QString ConsultaNomeUsuario(const QString &numero) override
    {
        const auto it = nomes.find(numero);
        return it == nomes.end() ? QString() : it->second;
    }
    void setNomeUsuario(const QString &) override { }
    void setBotoesHabilitados(bool h) override { botoes = h; }
    void ExibirUsuariosFalharam(const QStringList &linhas) override { falharam.push_back(linhas); }
};

// The worker's signals as texts, in order.
QStringList *gravar(CZarvoBioManutencao &w, QStringList &ev)
{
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

QString templateDe(char semente, int tamanho = 404)
{
    QString t;
    for (int i = 0; i < tamanho; ++i)
        t += QChar((semente + i) & 0xFF);
    return t;
}

QStringList L(std::initializer_list<const char *> textos)
{
    QStringList r;
    for (const char *t : textos)
        r << QString::fromUtf8(t);
    return r;
}

bool ocioso(const CZarvoBioManutencao &w)
{
    return w.EstadoOperacao() == CZarvoBioManutencao::estOcioso && !w.TimerAtivo();
}

// Terminal 5: an access-line terminal with firmware 6 and a CAMA board,
// which takes the builder's packets over the event library.
class Manutencao : public ComSimulador
{
protected:
    QString cenario() const override
    {
        return cenarioPadrao(porta) + QStringLiteral("[terminal.5]\nlink=tcp\nprofile=acesso2\n");
    }
    void SetUp() override
    {
        ComSimulador::SetUp();
        contexto.PortaTCPIP = porta;
        contexto.ModelosBioZarvos.fill(QString());
        contexto.ModelosBioZarvos[5] = QStringLiteral("96");
        contexto.ZarvoLinhaAcesso.fill(false);
        contexto.ZarvoLinhaAcesso[5] = true;
        CZarvo::QtdeTemplatesBio = 2;
        relogio = std::make_shared<RelogioComSalto>();
        contexto.DefinirRelogio(relogio);

        zarvos = std::make_shared<CZarvos>(contexto);
        zarvo = zarvos->Add(5);
        zarvo->MeioComunicacao = 3;
        gerente = std::make_unique<CGerenteConexao>(contexto);
        gerente->setZarvosCadastrados(zarvos);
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
        worker->setEstadoOperacao(CZarvoBioManutencao::estOcioso);
    }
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
    std::unique_ptr<CZarvoBioManutencao> worker;
    QStringList ev;
};

} // namespace

TEST_F(Manutencao, SendCountListFetchAndDeleteWithTheirEventSequences)
{
    janela.nomes[QStringLiteral("1002")] = QStringLiteral("Ana Souza");
    enviar({ QStringLiteral("0000001001"), QStringLiteral("1002"), QStringLiteral("1003") });
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(),
        (L({ "Progresso 1/3", "Enviado 0000001001", "Progresso 2/3", "Enviado 1002",
            "Progresso 3/3", "Enviado 1003", "Enviados" })));
    EXPECT_EQ(zarvo->VersaoSuperior, 6) << "the first step read the firmware level";
    EXPECT_TRUE(janela.falharam.empty()) << "nothing refused, nothing shown";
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
    EXPECT_EQ(worker->NumDoUsuario(1), QStringLiteral("0000000000001001"));
    EXPECT_EQ(worker->NumDoUsuario(3), QStringLiteral("0000000000001003"));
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
    worker->StartReceberTodosUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(),
        (L({ "Progresso 1/3", "Recebido 1001 UsuariosBioCama", "Progresso 2/3",
            "Recebido 1002 UsuariosBioCama", "Progresso 3/3", "Recebido 1003 UsuariosBioCama",
            "Recebidos" })))
        << "the progress comes when the board accepts the request, before the user";
    EXPECT_EQ(template2, templateDe('D'));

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
    EXPECT_EQ(tomar(),
        (L({ "Progresso 1/4", "Enviado 2001", "Progresso 2/4", "Enviado 2003", "BaseCheia" })))
        << "a full base at user K+1 ends the send without OnUsuariosEnviados";
    ASSERT_EQ(janela.falharam.size(), 1u);
    EXPECT_EQ(janela.falharam[0], L({ "2002 - Bruno Lima" }));
    EXPECT_THROW(worker->StartEnviarUsuarios(), ErroZarvo) << "the users not sent were dropped";
}

TEST_F(Manutencao, DeletionRefusedThreeTimesIsGivenUpWithoutItsEvent)
{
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
    worker->AdicionarUsuarioReceber(QStringLiteral("3009"));
    worker->AdicionarUsuarioReceber(QStringLiteral("3001"));
    worker->StartReceberUsuarios();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(tomar(), (L({ "Progresso 1/2", "Recebido 3001 UsuariosBioCama", "Recebidos" })));
    ASSERT_EQ(janela.falharam.size(), 1u) << "the refused user is shown when the fetch ends";
    EXPECT_EQ(janela.falharam[0], L({ "3009" })) << "no known holder: the number alone";
}

// --- without the simulator ---------------------------------------------------

struct CasoRecusa
{
    const char *nome;
    std::function<void(CZarvoBioManutencao &, std::shared_ptr<CZarvoGerenciador>)> preparar;
    qint32 numero;
    const char *texto;
};

TEST(ManutencaoInicio, StartsAreRefusedBeforeAnythingChanges)
{
    garantirAplicacao();
    ContextoMonitor contexto;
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
    for (const CasoRecusa &c : casos)
        for (std::size_t i = 0; i < inicios.size(); ++i) {
            SCOPED_TRACE(std::string(c.nome) + ", start " + std::to_string(i));
            CZarvoBioManutencao w(contexto, nullptr);
            c.preparar(w, std::make_shared<CZarvoGerenciador>(contexto));
            const qint32 estado = w.EstadoOperacao();
            const bool timer = w.TimerAtivo();
            w.AdicionarUsuarioReceber(QStringLiteral("1"));
            w.AdicionarUsuarioExcluir(QStringLiteral("1"));
            w.AdicionarUsuarioEnviar(QStringLiteral("0"), QStringLiteral("1"), QString(),
                QStringLiteral("t"), QStringLiteral("t"), QString());
            try {
                (w.*inicios[i])();
                ADD_FAILURE() << "started";
            } catch (const ErroZarvo &e) {
                EXPECT_EQ(e.numero(), c.numero);
                EXPECT_EQ(e.origem(), QStringLiteral("CZarvoBioManutencao"));
                EXPECT_EQ(e.descricao(), QString::fromUtf8(c.texto));
            }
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
    for (qint32 e = CZarvoBioManutencao::estReceberNumUsuarios;
         e <= CZarvoBioManutencao::estAguardarResposta; ++e) {
        w.setEstadoOperacao(e);
        EXPECT_TRUE(w.IsBusy()) << e;
    }
    EXPECT_TRUE(w.CheckmcolLista()) << "no list before one was fetched";
}

// A link that never carries a packet: only the no-progress limit ends the
// operation, with the failure and the cancellation in the same step.
TEST(ManutencaoInicio, NoProgressLimitIs200SecondsOnSerialAnd800Otherwise)
{
    garantirAplicacao();
    ContextoMonitor contexto;
    auto relogio = std::make_shared<RelogioComSalto>();
    contexto.DefinirRelogio(relogio);
    for (const auto &[meio, limite] : { std::pair { 0, 200 }, { 2, 800 }, { 3, 800 } }) {
        SCOPED_TRACE(meio);
        auto z = std::make_shared<CZarvoGerenciador>(contexto); // no link: nothing is sent
        z->MeioComunicacao = meio;
        z->VersaoSuperior = 6;
        CZarvoBioManutencao w(contexto, nullptr);
        QStringList ev;
        gravar(w, ev);
        w.setZarvo(z);
        EXPECT_EQ(w.LimiteSemProgresso(), limite);
        w.setEstadoOperacao(CZarvoBioManutencao::estOcioso);
        w.AdicionarUsuarioExcluir(QStringLiteral("1"));
        w.StartExcluirUsuarios();
        relogio->salto += qint64(limite - 2) * 1000;
        w.mTimer_Timer();
        EXPECT_TRUE(ev.isEmpty()) << "within the limit";
        relogio->salto += 3000;
        w.mTimer_Timer();
        EXPECT_EQ(ev, (L({ "Falhou", "Cancelado" })));
        EXPECT_TRUE(ocioso(w));
        EXPECT_TRUE(w.CheckmcolLista());
    }
}

TEST(ManutencaoInicio, TimeOutWhileAwaitingADeletionStillReturnsToIdle)
{
    garantirAplicacao();
    ContextoMonitor contexto;
    auto relogio = std::make_shared<RelogioComSalto>();
    contexto.DefinirRelogio(relogio);
    auto z = std::make_shared<CZarvoGerenciador>(contexto);
    z->MeioComunicacao = 3;
    z->VersaoSuperior = 6;
    CZarvoBioManutencao w(contexto, nullptr);
    QStringList ev;
    gravar(w, ev);
    w.setZarvo(z);
    w.setEstadoOperacao(CZarvoBioManutencao::estOcioso);
    w.AdicionarUsuarioExcluir(QStringLiteral("1"));
    w.StartExcluirUsuarios();
    w.setEstadoOperacao(CZarvoBioManutencao::estAguardarExclusao);
    relogio->salto += 801 * 1000;
    w.mTimer_Timer();
    EXPECT_EQ(ev, (L({ "Falhou", "Cancelado" })));
    EXPECT_TRUE(ocioso(w));
    EXPECT_FALSE(w.IsBusy());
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
    w.setCancelar(true);
    w.AdicionarUsuarioExcluir(QStringLiteral("1"));
    w.StartExcluirUsuarios();
    w.mTimer_Timer();
    EXPECT_EQ(ev, L({ "Cancelado" }));
    EXPECT_TRUE(ocioso(w));
    EXPECT_THROW(w.StartExcluirUsuarios(), ErroZarvo) << "the queue was dropped";

    ev.clear();
    w.setCancelar(true);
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
    const QString junto = t1 + t2;
    CZarvoBioManutencao::ConsertarTemplateLight(t1, t2);
    EXPECT_EQ(t1, QStringLiteral("0") + junto.left(399));
    EXPECT_EQ(t2, junto.mid(399, 400));

    QString hex;
    for (int i = 0; i < 256; ++i)
        hex += QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0'));
    const QString bytes = CZarvoBioManutencao::HexParaTemplateSagem(hex);
    ASSERT_EQ(bytes.size(), 256);
    EXPECT_EQ(bytes.at(0).unicode(), 0);
    EXPECT_EQ(bytes.at(255).unicode(), 255);
    for (const QString &inalterado : { QString(400, QLatin1Char('A')), hex.left(511),
             QString(hex).replace(10, 1, QLatin1Char('g')) })
        EXPECT_EQ(CZarvoBioManutencao::HexParaTemplateSagem(inalterado), inalterado);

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
    contexto.ModelosBioZarvos.fill(QString());
    auto z = std::make_shared<CZarvoGerenciador>(contexto);
    z->Numero = 9;
    CZarvoBioManutencao w(contexto, nullptr);
    w.setZarvo(z);
    // One record: 0000001234567890 as pairs plus one.
    const QByteArray registro = QByteArray::fromHex("0101011335577991");
    const QByteArray pacote = QByteArray::fromHex("00010008") + registro;
    struct Caso
    {
        qint16 versao, tipo;
        bool dezesseis;
        const char *placa, *numero;
    };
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
        contexto.ModelosBioZarvos[9] = QString::fromLatin1(c.placa);
        EXPECT_EQ(w.NumerosDaLista(pacote), L({ c.numero })) << c.placa << " " << c.tipo;
    }
    z->VersaoSuperior = 4;
    EXPECT_EQ(w.NumerosDaLista(QByteArray::fromHex("0002000b")
                  + QByteArray("123\0\0\0\0\0\0\0\0", 11) + QByteArray("4567\0\0\0\0\0\0\0", 11)),
        (L({ "123", "4567" })));
    contexto.ModelosBioZarvos.fill(QString());
}
