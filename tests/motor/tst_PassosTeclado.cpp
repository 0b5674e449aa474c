// The keypad dialogues against the simulator's terminals: the access
// password after a card and the choice of a function before a card, in the
// synchronous modes in process and over the event library with the
// simulator program, on databases of both engines.
#include "../Monitoramento/AplicacaoTeste.h"
#include "../terminal/SimuladorEventos.h"
#include "AmbienteAcesso.h"

#include <frmAutorizacao.h>

#include <QLabel>
#include <QLineEdit>

namespace {

constexpr quint8 kFuncao = 3;

class Teclado : public Acesso
{
protected:
    void SetUp() override
    {
        // The consent tests of this program need the widgets' application.
        teste::Aplicacao();
        Acesso::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("UPDATE Funcionarios SET SenhaAcesso = ? WHERE COD_PESSOA = ?"),
            { QStringLiteral("123"), Ana });
        modGlobal::DadosFuncao &f = ambiente->contexto->Funcoes.at(kFuncao);
        f.Habilitada = true;
        f.Linha1 = QStringLiteral("Almoco          ");
        f.Linha2 = QStringLiteral("Passe o cartao  ");
        f.Tempo = 5;
    }
    // A keypad terminal that asks for the password and offers function 3.
    static QVariantMap teclado()
    {
        return { { QStringLiteral("AceitaTeclado"), true }, { QStringLiteral("Senha"), true },
            { QStringLiteral("FuncoesHabilitadas"), 1 << (kFuncao + 1) } };
    }
    void passo(CZarvo &z)
    {
        colecao->PassoDe(z.EstadoAtual())(z);
        ambiente->relogio->agoraTick += 250;
    }
    // The last system message: its two lines and its display time.
    std::pair<QString, int> ultimaMensagem(quint8 numero)
    {
        for (auto it = ambiente->terminal(numero).log.rbegin();
             it != ambiente->terminal(numero).log.rend(); ++it)
            if (it->comando == 104)
                return { QString::fromLatin1(it->dados.left(32)), quint8(it->dados.at(32)) };
        return {};
    }
};

// --- the access password -----------------------------------------------------

TEST_P(Teclado, APasswordIsComparedAsTypedWithinFifteenSeconds)
{
    struct Caso
    {
        const char *digitos;
        qint64 esperaMs;
        qint32 estado; // where the wait ends
        const char *linha; // the debug line of the refusal
    };
    for (qint32 modo : { 0, 1 }) {
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        carregar(modo, { { 1, teclado() } });
        CZarvo &z = zarvo(1);
        for (const Caso c : {
                 Caso { "123", 1000, estVerificaSeSolicitaSenhaOperador, nullptr },
                 Caso { "0123", 1000, estAcessoNegadoSenhaInvalida,
                     "(EnviaMensagemPadraoSenhaNegada) (Zarvo: 1) ACESSO_NEG: Senha inválida" },
                 Caso { "123", 15001, estAcessoNegadoEsperaSenha,
                     "(AguardaSenha) (Zarvo: 1) ACESSO_NEG: Esgotou o tempo para entrar com a "
                     "senha" },
             }) {
            SCOPED_TRACE("mode " + std::to_string(modo) + ", " + c.digitos + " after "
                + std::to_string(c.esperaMs) + " ms");
            gravadora.eventos.clear();
            gravadora.debug.clear();
            ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
            percorrer(z, estAguardaSenha);
            ASSERT_EQ(z.EstadoAtual(), estAguardaSenha);
            EXPECT_EQ(ultimaMensagem(1).first,
                QStringLiteral("Digite a senha: ") + QString(16, QLatin1Char(' ')));
            // The keypad is on for the password.
            const auto &log = ambiente->terminal(1).log;
            const auto cfg = std::find_if(
                log.rbegin(), log.rend(), [](const QuadroRecebido &q) { return q.comando == 107; });
            ASSERT_NE(cfg, log.rend());
            EXPECT_EQ(cfg->dados, CZarvo::BlocoHabilitaTeclado());

            ambiente->relogio->agoraTick += c.esperaMs - 250;
            ASSERT_TRUE(ambiente->motor.teclar(1, QString::fromLatin1(c.digitos), 35));
            passo(z);
            EXPECT_EQ(z.EstadoAtual(), c.estado);
            if (c.linha == nullptr) {
                EXPECT_FALSE(z.AceitaLeitor(1));
                EXPECT_FALSE(z.AceitaLeitor(2));
                percorrer(z);
                EXPECT_TRUE(gravadora.negados(1).empty());
                EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, 1), 1);
                continue;
            }
            passo(z);
            EXPECT_EQ(gravadora.negados(1), (std::vector<qint32> { 21 }));
            EXPECT_EQ(gravadora.linhasDebug(QString::fromUtf8(c.linha)), 1)
                << gravadora.debug.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(ultimaMensagem(1).first,
                QStringLiteral(" Acesso negado  ") + QStringLiteral(" Senha invalida "));
            percorrer(z);
            // A password typed too late is never read.
            auto &eventos = ambiente->terminal(1).eventosOnline;
            EXPECT_EQ(eventos.size(), c.estado == estAcessoNegadoEsperaSenha ? 1u : 0u);
            eventos.clear();
        }
    }
}

TEST_P(Teclado, APasswordWaitEndsOnAnUntakenDoorEventAndOnSilence)
{
    carregar(0, { { 1, teclado() } });
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
    percorrer(z, estAguardaSenha);
    // Input 2 is no door of this terminal: the wait is given up, no refusal.
    ASSERT_TRUE(ambiente->motor.entrada(1, 2, 1));
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_TRUE(z.AceitaLeitor(1));
    EXPECT_TRUE(gravadora.negados(1).empty());
    percorrer(z);

    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
    percorrer(z, estAguardaSenha);
    ambiente->terminal(1).falhas.silencio = true;
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
    EXPECT_EQ(gravadora.linhasDebug(QStringLiteral(
                  "(AguardaSenha) (Zarvo: 1) ERRO: Falha na comunicação com o Zarvo")),
        1);
}

// --- the function keys -------------------------------------------------------

TEST_P(Teclado, AFunctionChoiceThatGoesNowhereGivesTheReadersBack)
{
    struct Caso
    {
        const char *nome;
        const char *digito; // nullptr: nothing typed
        quint8 sentido;
        qint64 esperaMs; // before the digit
        const char *linha; // the debug line it writes; nullptr: none
    };
    carregar(0, { { 1, teclado() } });
    CZarvo &z = zarvo(1);
    for (const Caso c : {
             Caso { "not offered", "4", 255, 1000,
                 "(EnviaMensagemFuncaoInvalida) (Zarvo: 1) Função não habilitada nesse Zarvo. "
                 "Função: [4]" },
             Caso { "#", "5", 35, 1000,
                 "(AguardaFuncao) (Zarvo: 1) Dado desconhecido. Dado: [5] Complemento: [35]" },
             Caso { "no digit", nullptr, 0, 15001, nullptr },
             Caso { "no card", "3", 255, 1000,
                 "(EsperaCartaoFuncao) (Zarvo: 1) Nenhum cartão recebido do Zarvo" },
         }) {
        SCOPED_TRACE(c.nome);
        gravadora.eventos.clear();
        gravadora.debug.clear();
        ASSERT_TRUE(ambiente->motor.teclar(1, QString(), 65));
        percorrer(z, estAguardaFuncao);
        ASSERT_EQ(z.EstadoAtual(), estAguardaFuncao);
        EXPECT_EQ(ultimaMensagem(1).first,
            QStringLiteral("Digite a funcao:") + QString(16, QLatin1Char(' ')));
        gravadora.debug.clear();
        ambiente->relogio->agoraTick += c.esperaMs - 250;
        if (c.digito) {
            ASSERT_TRUE(ambiente->motor.teclar(1, QString::fromLatin1(c.digito), c.sentido));
        }
        // 40 steps of 250 ms outlast the function's 5 s.
        percorrer(z, estHabilitaLeitores, 40);
        ASSERT_EQ(z.EstadoAtual(), estHabilitaLeitores);
        const QString trilha = gravadora.debug.join(QLatin1Char('\n'));
        if (c.linha) {
            EXPECT_EQ(gravadora.linhasDebug(QString::fromUtf8(c.linha)), 1) << trilha.toStdString();
        } else {
            EXPECT_TRUE(gravadora.debug.isEmpty()) << trilha.toStdString();
        }
        if (QLatin1String(c.nome) == QLatin1String("not offered")) {
            EXPECT_EQ(ultimaMensagem(1),
                std::make_pair(QStringLiteral("     Funcao         invalida    "), 3));
        }
        EXPECT_TRUE(gravadora.estrada(1).empty()) << "no access, no refusal";
        percorrer(z);
        EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
        EXPECT_TRUE(z.AceitaLeitor(1));
    }
}

TEST_P(Teclado, TheCardOfAChosenFunctionStartsTheAccessWithThatFunction)
{
    for (qint32 modo : { 0, 1 }) {
        SCOPED_TRACE("mode " + std::to_string(modo));
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        carregar(modo, { { 1, teclado() } });
        CZarvo &z = zarvo(1);
        ASSERT_TRUE(ambiente->motor.teclar(1, QString(), 65));
        percorrer(z, estAguardaFuncao);
        ASSERT_TRUE(ambiente->motor.teclar(1, QStringLiteral("3"), 255));
        percorrer(z, estEsperaCartaoFuncao);
        ASSERT_EQ(z.EstadoAtual(), estEsperaCartaoFuncao);
        EXPECT_EQ(z.Portas().FuncaoAtivaATM, kFuncao);
        EXPECT_EQ(ultimaMensagem(1),
            std::make_pair(QStringLiteral("Almoco          Passe o cartao  "), 255));
        // Two cards: the first is this access's; the second waits for later.
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1002"), 1));
        passo(z);
        ASSERT_EQ(z.EstadoAtual(), estPassouCartao);
        EXPECT_EQ(z.Leitura().Cartao().texto(), QStringLiteral("1001"));
        EXPECT_EQ(ambiente->terminal(1).eventosOnline.size(), 1u);
        EXPECT_EQ(gravadora.estrada(1), (std::vector<EventosZarvo> { EventosZarvo::PassouCartao }));
        EXPECT_EQ(gravadora.linhasDebug(QStringLiteral(
                      "(EsperaCartaoFuncao) (Zarvo: 1) Passou cartão no leitor 1 ou teclado. "
                      "Cartão: [1001] Sentido: [1]")),
            1);
        EXPECT_FALSE(z.AceitaLeitor(1));
        // The access goes on from state 28 with the function; Ana's
        // password comes first at this terminal.
        passo(z);
        EXPECT_EQ(z.EstadoAtual(), estEnviaMensagemSenhaAcesso);
        EXPECT_EQ(z.Portas().FuncaoAtivaATM, kFuncao);
    }
}

PORTARIS_AMBOS_MOTORES(Teclado);

// The whole keypad road over the event library: the simulator program on a
// real socket, the engine on its timer and the system's clock.
class TecladoEventos : public Teclado
{
protected:
    void TearDown() override
    {
        if (colecao) {
            colecao->EncerraPolling();
            colecao->Autorizacoes().DefinirJanela(nullptr);
        }
        if (ambiente)
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
        Teclado::TearDown();
    }
    // The simulator program's terminal 1 with these columns over the event
    // library; the collection made, not started.
    void ligar(const QVariantMap &colunas)
    {
        ASSERT_TRUE(prepararSimuladorModo2(*ambiente->contexto, conexao(), sim, terminalTcp()));
        QVariantMap mudar = colunas;
        mudar.insert(QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1"));
        inserirZarvo(1, porta(mudar));
        identificacao();
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
    }
    // ligar, the polling started, and terminal 1 waiting for a card; null
    // (the failure recorded) when it did not get there.
    CZarvo *iniciar(const QVariantMap &colunas)
    {
        ligar(colunas);
        if (HasFatalFailure())
            return nullptr;
        EXPECT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        CZarvo &z = zarvo(1);
        EXPECT_TRUE(chegou(z, estEsperaCartao));
        return HasFailure() ? nullptr : &z;
    }
    // Sends the simulator's events between two visits of the engine and
    // waits until the terminal's queue holds naFila events.
    void entreVisitas(CZarvo &z, const std::vector<const char *> &eventos, int naFila)
    {
        colecao->EntreVisitas([&] {
            for (const char *evento : eventos)
                EXPECT_EQ(sim.controle(QString::fromLatin1(evento)), QStringLiteral("OK"));
            EXPECT_TRUE(esperar([&] { return z.ExisteElementoNaFila() == naFila; }, 10000))
                << z.ExisteElementoNaFila();
        });
    }
    SimProcesso sim;
};

TEST_P(TecladoEventos, AFunctionThenACardThenAPasswordThenTheOperatorsConsent)
{
    exec(QStringLiteral("UPDATE LocaisDeAcesso SET SolicitarSenha = ? WHERE COD_LOCAL = ?"),
        { true, A1 });
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { 1700 });
    exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, Login, Senha, NivelDeAcesso) "
                        "VALUES (?, ?, ?, ?, ?)"),
        { 1700, QStringLiteral("Adm"), QStringLiteral("adm"), QStringLiteral("Segredo1"), 0 });
    ligar(teclado());
    if (HasFatalFailure())
        return;
    COLAutorizacoes &fila = colecao->Autorizacoes();
    fila.DefinirJanela(std::make_unique<frmAutorizacao>(*ambiente->contexto, &fila));
    auto &janela = static_cast<frmAutorizacao &>(*fila.Janela());
    ASSERT_TRUE(colecao->Create());
    colecao->IniciaPolling();
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(chegou(z, estEsperaCartao));
    gravadora.eventos.clear();

    ASSERT_EQ(sim.controle(QStringLiteral("key 1 0 function")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estAguardaFuncao));
    ASSERT_EQ(sim.controle(QStringLiteral("key 1 3")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estEsperaCartaoFuncao));
    ASSERT_EQ(sim.controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estAguardaSenha));
    EXPECT_EQ(z.Portas().FuncaoAtivaATM, kFuncao);
    ASSERT_EQ(sim.controle(QStringLiteral("key 1 123 35")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return janela.isVisible(); }, 30000)) << z.EstadoAtual();
    EXPECT_EQ(janela.lblPessoa->text(), QStringLiteral("Ana"));
    janela.txtUsuario->setText(QStringLiteral("adm"));
    janela.txtSenha->setText(QStringLiteral("Segredo1"));
    janela.cmdOK_Click();
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::GravaBilhete) == 1
                && z.EstadoAtual() == estEsperaCartao;
        },
        30000))
        << z.EstadoAtual();
    // The function drives no door: the passage is on record at the release.
    const std::vector<EventosZarvo> estrada = gravadora.estrada(1);
    ASSERT_GE(estrada.size(), 3u);
    EXPECT_EQ(std::vector<EventosZarvo>(estrada.begin(), estrada.begin() + 3),
        (std::vector<EventosZarvo> { EventosZarvo::PassouCartao, EventosZarvo::AcessoLiberado,
            EventosZarvo::GravaBilhete }));

    // A wrong password at the same terminal.
    ASSERT_EQ(sim.controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estAguardaSenha));
    ASSERT_EQ(sim.controle(QStringLiteral("key 1 0123 35")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return !gravadora.negados(1).empty(); }, 30000));
    EXPECT_EQ(gravadora.negados(1), (std::vector<qint32> { 21 }));
    EXPECT_FALSE(janela.isVisible());
}

// A card at reader 2 that came right behind the card of the access waits in
// the terminal's queue while the password is typed; the keypad is the only
// input then. The password is seen whether it is the terminal's own ticket or
// queued behind that card (behind a turnstile report nobody waits for), the
// access goes on for the person of reader 1, and the queued card is taken
// once the terminal waits for cards again.
TEST_P(TecladoEventos, APasswordIsSeenWhileACardOfTheOtherReaderWaitsInTheQueue)
{
    struct Caso
    {
        const char *nome;
        std::vector<const char *> eventos; // sent between two visits
        int naFila; // the queue's length once they came
    };
    const Caso casos[] = {
        { "typed now", { "key 1 123 35" }, 1 },
        { "queued behind the card", { "turn 1 none", "key 1 123 35" }, 2 },
    };
    QVariantMap colunas = teclado();
    colunas.insert(QStringLiteral("Leitor2Habilitado"), true);
    CZarvo *terminal = iniciar(colunas);
    ASSERT_TRUE(terminal);
    CZarvo &z = *terminal;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        gravadora.eventos.clear();
        gravadora.debug.clear();
        entreVisitas(z, { "card 1 1 1001 1", "card 1 2 1002 1" }, 1);
        ASSERT_TRUE(chegou(z, estAguardaSenha));
        // A visit of the wait has looked at the queued card.
        ASSERT_TRUE(
            esperar([&] { return z.Leitura().Cartao().texto() == QStringLiteral("1002"); }, 10000));
        entreVisitas(z, c.eventos, c.naFila);
        ASSERT_TRUE(esperar(
            [&] {
                return z.EstadoAtual() == estEsperaCartao && z.ExisteElementoNaFila() == 0
                    && gravadora.linhasDebug(QStringLiteral("Cartão: [1002]")) == 1;
            },
            30000))
            << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        const std::vector<qint32> negados = gravadora.negados(1);
        EXPECT_EQ(std::count(negados.begin(), negados.end(), 21), 0)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                .toInt(),
            1);
        EXPECT_TRUE(gravadora.falhas.isEmpty())
            << gravadora.falhas.join(QLatin1Char('\n')).toStdString();
    }
}

// The password and another event of the terminal right behind it, both
// sent between two visits: the password is the terminal's own ticket, the
// other event waits in the queue. The password is seen as typed and the
// access goes on, every time. No card among them: while the password is
// awaited the terminal reads its keypad only.
TEST_P(TecladoEventos, APasswordWithAnotherEventRightBehindItIsSeenAsTyped)
{
    CZarvo *terminal = iniciar(teclado());
    ASSERT_TRUE(terminal);
    CZarvo &z = *terminal;
    const char *atras[] = { "door 1 1 close", "turn 1 66", "urn 1 fell" };
    const auto trilha = [&] {
        return gravadora.debug.join(QLatin1Char('\n')).toStdString();
    };
    constexpr int kAcessos = 14;
    for (int i = 0; i < kAcessos; ++i) {
        const char *evento = atras[i % std::size(atras)];
        SCOPED_TRACE(evento);
        ASSERT_EQ(sim.controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(z, estAguardaSenha)) << trilha();
        entreVisitas(z, { "key 1 123 35", evento }, 1);
        ASSERT_TRUE(esperar(
            [&] {
                return gravadora.contar(EventosZarvo::GravaBilhete)
                        + int(gravadora.negados(1).size())
                    == i + 1
                    && z.EstadoAtual() == estEsperaCartao && z.ExisteElementoNaFila() == 0;
            },
            30000))
            << z.EstadoAtual() << trilha();
    }
    EXPECT_TRUE(gravadora.negados(1).empty()) << trilha();
    EXPECT_EQ(gravadora.contar(EventosZarvo::GravaBilhete), kAcessos);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                  .toInt(),
        kAcessos);
}

// A turnstile report that nobody waits for (this terminal drives none) came
// right behind the function key and waits in the queue; the digit, and then
// the card, come queued behind further such reports. Both are seen and the
// access goes on with the chosen function.
TEST_P(TecladoEventos, AFunctionsDigitAndCardQueuedBehindAnUntakenReportAreSeen)
{
    CZarvo *terminal = iniciar(teclado());
    ASSERT_TRUE(terminal);
    CZarvo &z = *terminal;
    const auto trilha = [&] {
        return gravadora.debug.join(QLatin1Char('\n')).toStdString();
    };
    entreVisitas(z, { "key 1 0 function", "turn 1 none" }, 1);
    ASSERT_TRUE(chegou(z, estAguardaFuncao));
    entreVisitas(z, { "turn 1 none", "key 1 3" }, 2);
    ASSERT_TRUE(chegou(z, estEsperaCartaoFuncao)) << trilha();
    EXPECT_EQ(z.Portas().FuncaoAtivaATM, kFuncao);
    entreVisitas(z, { "turn 1 none", "card 1 1 1001 1" }, 2);
    ASSERT_TRUE(chegou(z, estAguardaSenha)) << trilha();
    EXPECT_EQ(z.Portas().FuncaoAtivaATM, kFuncao);
    ASSERT_EQ(sim.controle(QStringLiteral("key 1 123 35")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::GravaBilhete) == 1
                && z.EstadoAtual() == estEsperaCartao && z.ExisteElementoNaFila() == 0;
        },
        30000))
        << z.EstadoAtual() << trilha();
    EXPECT_TRUE(gravadora.negados(1).empty()) << trilha();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                  .toInt(),
        1);
}

PORTARIS_AMBOS_MOTORES(TecladoEventos);

} // namespace
