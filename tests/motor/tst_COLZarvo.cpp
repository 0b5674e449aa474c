// The terminal collection and its polling loop against the simulator's
// terminals in process (modes 0 and 1) and the terminal objects of a mode-2
// run, on databases of both engines. The steps of the states are stand-ins:
// state 1 sends a short beep and goes on to 27, state 27 checks that the
// terminal answers.
#include "../CaminhoConstruido.h"
#include "../RegistroCapturado.h"
#include "../terminal/AjusteConfiguracao.h"
#include "AmbienteMotor.h"

#include "comum/modGlobalTabelas.h"
#include "motor/CargaTabelas.h"
#include "motor/ComunsPassos.h"
#include "terminal/ComandosZarvo.h"
#include <Components.h>

#include <modInternacional.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>

namespace {

class Polling : public TesteMotor
{
protected:
    // The stand-in configuration chain: 1 sends, then 27 waits for a card.
    void tabelaDeTeste()
    {
        colecao->DefinirPasso(estEnviaConfiguracao, [this](CZarvo &z) {
            visitas.emplace_back(z.Configuracao().Numero, estEnviaConfiguracao);
            z.setEstadoAtual(estEsperaCartao);
            z.setProximoEstadoTCPOK(estEsperaCartao);
            if (!z.BipCurto())
                z.setEstadoAtual(estEnviaConfiguracao);
        });
        colecao->DefinirPasso(estEsperaCartao, [this](CZarvo &z) {
            visitas.emplace_back(z.Configuracao().Numero, estEsperaCartao);
            if (z.VerificarComunicacao()) {
                colecao->Emitir(EventosZarvo::ZarvoRespondeu, z);
            } else if (z.Linha().NumTimeOuts >= 10) {
                colecao->Emitir(EventosZarvo::ZarvoNaoRespondeu, z);
                z.setEstadoAtual(estEnviaConfiguracao);
            }
        });
    }
    // Loads the terminals of the database and starts polling.
    void iniciar()
    {
        tabelaDeTeste();
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        ASSERT_EQ(colecao->Estado(), EstadoPolling::Rodando);
    }
    int comandos(quint8 numero, quint8 codigo)
    {
        int n = 0;
        for (quint8 c : ambiente->comandosRecebidos(numero))
            n += c == codigo;
        return n;
    }

    std::vector<std::pair<qint32, qint32>> visitas;
};

TEST_P(Polling, TerminalsAreLoadedInAscendingOrderUnderTheirKeys)
{
    for (quint8 n : { 7, 5, 9, 2, 11 })
        inserirZarvo(n);
    exec(QStringLiteral("UPDATE Zarvos SET ZarvoInativo = ? WHERE Numero = 11"), { true });
    ambiente->ini(QStringLiteral("[NaoCarregar]\nZARVO9=1.0\nZARVO7=0\nZARVO2=\n"));
    ambiente->simular(0);
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
    ASSERT_TRUE(colecao->Create());
    ASSERT_EQ(colecao->Count(), 3);
    EXPECT_EQ(colecao->Item(1).Configuracao().Numero, 2);
    EXPECT_EQ(colecao->Item(2).Configuracao().Numero, 5);
    EXPECT_EQ(colecao->Item(3).Configuracao().Numero, 7);
    EXPECT_EQ(colecao->Item(QStringLiteral("I5")).Configuracao().Numero, 5);
    EXPECT_EQ(colecao->ZarvoPorNumero(9), nullptr);
    EXPECT_THROW(colecao->Item(QStringLiteral("I9")), std::out_of_range);
    EXPECT_THROW(colecao->Item(4), std::out_of_range);
    for (const auto &z : *colecao)
        EXPECT_EQ(z->EstadoAtual(), estEnviaConfiguracao);
    colecao->Remove(QStringLiteral("I5"));
    EXPECT_EQ(colecao->Count(), 2);
    EXPECT_EQ(colecao->Item(2).Configuracao().Numero, 7);
}

TEST_P(Polling, ATerminalSwitchedOffInTheIniIsNeitherLoadedNorPolled)
{
    inserirZarvo(5);
    ambiente->simular(0);
    for (const char *valor : { "1", "01", "1.0" }) {
        SCOPED_TRACE(valor);
        ambiente->ini(QStringLiteral("[NaoCarregar]\nZARVO5=%1\n").arg(QLatin1String(valor)));
        ambiente->gravada->chamadas.clear();
        console.estados.clear();
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
        EXPECT_TRUE(colecao->Create()) << "there is an active terminal";
        EXPECT_EQ(colecao->Count(), 0);
        EXPECT_TRUE(chamadasTransporte().contains(QStringLiteral("InicializaCom 1 9600")))
            << "the port is opened all the same";
        colecao->IniciaPolling();
        EXPECT_EQ(colecao->Estado(), EstadoPolling::Criado);
        EXPECT_TRUE(console.estados.empty());
    }
}

// A port that does not open is said where the operator and the service's
// journal read it, and tried again until it opens: a monitor that ended
// there would leave its terminals with none until somebody started it again.
TEST_P(Polling, NoActiveTerminalGivesFalseAndAPortThatDoesNotOpenIsSaidAndTriedAgain)
{
    ambiente->simular(0);
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
    EXPECT_FALSE(colecao->Create());
    EXPECT_TRUE(chamadasTransporte().contains(QStringLiteral("InicializaCom 1 9600")));
    EXPECT_TRUE(colecao->PortaAberta());
    EXPECT_EQ(console.encerramentos, 0);

    exec(QStringLiteral("UPDATE Configuracoes SET Porta = NULL"));
    QStringList saida;
    {
        const teste::RegistroCapturado registro;
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
        EXPECT_FALSE(colecao->Create());
        saida = registro.linhas;
    }
    EXPECT_FALSE(colecao->PortaAberta());
    EXPECT_EQ(console.encerramentos, 0);
    EXPECT_TRUE(ambiente->caixa->pedidos.empty()) << "no box waits for an operator";
    const QString falhou = QStringLiteral("ERRO: the communication port did not open");
    EXPECT_EQ(saida.filter(falhou).size(), 1) << saida.join(u'\n').toStdString();
    EXPECT_EQ(console.linhasDebug(falhou), 1);
    ASSERT_FALSE(console.status.empty());
    EXPECT_EQ(console.status.back(), std::make_pair(texto(2211), false));

    // Mended while the monitor runs: a later try opens it, and says so once.
    exec(QStringLiteral("UPDATE Configuracoes SET Porta = 1"));
    ambiente->gravada->chamadas.clear();
    const QDeadlineTimer limite(30000);
    while (!colecao->PortaAberta() && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(colecao->PortaAberta());
    EXPECT_TRUE(chamadasTransporte().contains(QStringLiteral("InicializaCom 1 9600")));
    EXPECT_EQ(console.linhasDebug(QStringLiteral("The communication port is open")), 1);
    EXPECT_EQ(console.linhasDebug(falhou), 1) << "said once while it lasted";
    EXPECT_EQ(console.encerramentos, 0);
}

TEST_P(Polling, CreationHandsTheConfiguredAccountToTheEmailComponent)
{
    exec(QStringLiteral("UPDATE Configuracoes SET IPServidorSMTP = ?, PortaServidorSMTP = ?, "
                        "UserSMTP = ?, PassSMTP = ?, TempoEsperaAutorizacao = ?"),
        { QStringLiteral("10.1.2.3"), 587, QStringLiteral("alarme@site"), QStringLiteral("s3gredo"),
            40 });
    ASSERT_TRUE(modGlobal::CarregarConfiguracaoSMTP(*ambiente->contexto).ok);
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
    EXPECT_EQ(colecao->Autorizacoes().SegundosTimeout, 40);
    EXPECT_EQ(email->chamadas,
        QStringList({ QStringLiteral("Inicializar"),
            QStringLiteral("AddSMTPServer Portaris 10.1.2.3 587 [alarme@site] [s3gredo] 250") }));
    colecao.reset();
    EXPECT_EQ(email->chamadas.last(), QStringLiteral("Finalizar"));

    email->chamadas.clear();
    exec(QStringLiteral("UPDATE Configuracoes SET IPServidorSMTP = NULL, PortaServidorSMTP = NULL, "
                        "UserSMTP = NULL, PassSMTP = NULL"));
    ASSERT_TRUE(modGlobal::CarregarConfiguracaoSMTP(*ambiente->contexto).ok);
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
    EXPECT_EQ(email->chamadas.value(1), QStringLiteral("AddSMTPServer Portaris  0 [] [] 250"))
        << "no account of its own";
}

TEST_P(Polling, TheRealEmailComponentIsMadeThroughTheComponentLayer)
{
    garantirAplicacao();
    ASSERT_TRUE(platform::Components().registerServer(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libPosteron.so"))));
    ambiente->contexto->DefinirFabricaEmail(nullptr);
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
    ASSERT_NE(colecao->Email(), nullptr);
    EXPECT_GE(colecao->Email()->Versao(), 0);
}

TEST_P(Polling, EveryTerminalIsVisitedInAscendingOrderOneStepPerVisit)
{
    for (qint32 modo : { 0, 1 }) {
        SCOPED_TRACE(modo);
        TearDown();
        SetUp();
        visitas.clear();
        preparar(modo, { 3, 1, 2 });
        iniciar();
        EXPECT_EQ(console.linhasDebug(texto(2804)), 1);
        visitar(9);
        const std::vector<std::pair<qint32, qint32>> esperado = { { 1, 1 }, { 2, 1 }, { 3, 1 },
            { 1, 27 }, { 2, 27 }, { 3, 27 }, { 1, 27 }, { 2, 27 }, { 3, 27 } };
        EXPECT_EQ(visitas, esperado);
        for (quint8 n : { 1, 2, 3 })
            EXPECT_EQ(comandos(n, ComandoZarvo::BipCurto), 1) << int(n);
        EXPECT_EQ(console.contar(EventosZarvo::ZarvoRespondeu), 6);
        // A state without a step runs nothing; the loop goes on.
        zarvo(2).setEstadoAtual(estPassouCartao);
        zarvo(3).setEstadoAtual(200);
        visitas.clear();
        visitar(3);
        EXPECT_EQ(visitas, (std::vector<std::pair<qint32, qint32>> { { 1, 27 } }));
        EXPECT_EQ(zarvo(3).EstadoAtual(), 200);
    }
}

TEST_P(Polling, ASilentTerminalIsReportedAndConfiguredAgain)
{
    preparar(1, { 1, 2 });
    iniciar();
    visitar(4);
    ambiente->terminal(2).falhas.silencio = true;
    for (int i = 0; i < 12 && console.contar(EventosZarvo::ZarvoNaoRespondeu, 2) == 0; ++i)
        visitar(2);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoNaoRespondeu, 2), 1);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoNaoRespondeu, 1), 0);
    EXPECT_EQ(zarvo(2).EstadoAtual(), estEnviaConfiguracao);
    EXPECT_EQ(zarvo(1).EstadoAtual(), estEsperaCartao);
}

// A terminal that stops answering holds the line for a moment only: after a
// few exchanges without an answer each exchange is tried once, and once the
// loop has given it up it is visited once every 15 s, not at all while
// another terminal is in the middle of an access; the terminal that answers
// is visited at every turn. Once it answers again it is polled at every
// pass, as before.
TEST_P(Polling, ATerminalThatStopsAnsweringIsVisitedAtASlowerPaceAndTriedOnce)
{
    for (qint32 modo : { 0, 1 }) {
        SCOPED_TRACE(modo);
        TearDown();
        SetUp();
        preparar(modo, { 1, 2 });
        iniciar();
        visitar(4);
        ASSERT_EQ(zarvo(2).EstadoAtual(), estEsperaCartao);
        // The middle of an access: a step that stays where it is.
        colecao->DefinirPasso(estLiberaAcesso,
            [this](CZarvo &z) { visitas.emplace_back(z.Configuracao().Numero, estLiberaAcesso); });
        const auto trocas = [this] {
            int n = 0;
            for (const QString &c : chamadasTransporte())
                n += c.startsWith(QLatin1String("Envia_Dados 2 "))
                    || c.startsWith(QLatin1String("Recebe_Dados 2 "));
            return n;
        };
        // Half a second per turn, each turn one visit or one passed over.
        const auto rodar = [this](int turnos) {
            std::map<qint32, int> vezes;
            visitas.clear();
            for (int i = 0; i < turnos; ++i) {
                ambiente->relogio->agoraTick += 500;
                colecao->Visitar();
            }
            for (const auto &[numero, estado] : visitas)
                ++vezes[numero];
            return vezes;
        };

        ambiente->terminal(2).falhas.silencio = true;
        rodar(60);
        ASSERT_TRUE(zarvo(2).Linha().Calado(ambiente->relogio->tick()));
        ambiente->gravada->chamadas.clear();
        std::map<qint32, int> vezes = rodar(240); // two minutes
        EXPECT_EQ(vezes[1], 120) << "the terminal that answers, at every turn";
        EXPECT_GE(vezes[2], 7);
        EXPECT_LE(vezes[2], 9) << "once every 15 s";
        EXPECT_EQ(trocas(), vezes[2]) << "one try per visit";
        // Waiting for a card it is not given up yet: it is visited at every
        // turn, its answer check one ping instead of the series, until its
        // ten failures report it and send it back to the start; from there
        // it is paced again.
        zarvo(2).setEstadoAtual(estEsperaCartao);
        zarvo(2).Linha().NumTimeOuts = 0;
        ambiente->gravada->chamadas.clear();
        const int relatado = console.contar(EventosZarvo::ZarvoNaoRespondeu, 2);
        vezes = rodar(60); // 30 s
        const auto visitasEm = [this](qint32 estado) {
            return int(
                std::count(visitas.begin(), visitas.end(), std::pair<qint32, qint32>(2, estado)));
        };
        EXPECT_EQ(visitasEm(estEsperaCartao), 10) << "at every turn until given up";
        EXPECT_GT(console.contar(EventosZarvo::ZarvoNaoRespondeu, 2), relatado);
        EXPECT_GE(visitasEm(estEnviaConfiguracao), 1);
        EXPECT_LE(visitasEm(estEnviaConfiguracao), 2) << "then once every 15 s";
        EXPECT_EQ(trocas(), (modo == 0 ? 10 : 0) + visitasEm(estEnviaConfiguracao))
            << "one ping per visit on the line";
        ASSERT_EQ(zarvo(2).EstadoAtual(), estEnviaConfiguracao);

        zarvo(1).setEstadoAtual(estLiberaAcesso);
        vezes = rodar(80); // 40 s
        EXPECT_EQ(vezes[1], 40);
        EXPECT_EQ(vezes[2], 0) << "not while an access is under way";
        zarvo(1).setEstadoAtual(estEsperaCartao);

        ambiente->terminal(2).falhas.silencio = false;
        zarvo(2).setEstadoAtual(estEnviaConfiguracao);
        vezes = rodar(240);
        EXPECT_FALSE(zarvo(2).Linha().Calado(ambiente->relogio->tick()));
        EXPECT_GE(vezes[2], 100) << "at every pass once it answers";
    }
}

// A terminal that has just stopped answering is still tried in full (its
// command 15 times, its answer check five pings); between its tries the
// terminals that answer are polled, so that a card at one of them is read
// and answered while the silent one's step is still under way, and the
// silent one's tries keep their number.
TEST_P(Polling, ACardAtATerminalThatAnswersIsAnsweredWhileAnotherIsRetried)
{
    struct Caso
    {
        const char *nome;
        qint32 estadoDoCalado;
        const char *chamada; // the silent terminal's call that is retried
        int tentativas;
    };
    for (const Caso &caso :
        { Caso { "a command in a sending step", estEnviaConfiguracao, "Envia_Dados 2 ", 15 },
            Caso { "the answer check at rest", estEsperaCartao, "Envia_Dados 2 ", 5 } }) {
        SCOPED_TRACE(caso.nome);
        TearDown();
        SetUp();
        preparar(0, { 1, 2 });
        tabelaDeTeste();
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        visitar(4);
        ASSERT_EQ(zarvo(1).EstadoAtual(), estEsperaCartao);
        ASSERT_EQ(zarvo(2).EstadoAtual(), estEsperaCartao);

        // What happened, in order: the silent terminal's step beginning and
        // ending, the card read at terminal 1 and its answer (a beep).
        std::vector<std::string> ordem;
        bool apresentado = false;
        int tentativasNoPasso = -1;
        const auto tentativasDe2 = [this, &caso] {
            int n = 0;
            for (const QString &c : chamadasTransporte())
                n += c.startsWith(QLatin1String(caso.chamada));
            return n;
        };
        const auto passo27 = colecao->PassoDe(estEsperaCartao);
        const auto passo1 = colecao->PassoDe(estEnviaConfiguracao);
        const auto doCalado = caso.estadoDoCalado == estEsperaCartao ? passo27 : passo1;
        const auto passo = [&](CZarvo &z) {
            if (z.Configuracao().Numero == 2 && z.EstadoAtual() == caso.estadoDoCalado) {
                ordem.push_back("silent terminal's step begins");
                ambiente->gravada->chamadas.clear();
                doCalado(z);
                tentativasNoPasso = tentativasDe2();
                ordem.push_back("silent terminal's step ends");
                return;
            }
            if (z.Configuracao().Numero == 2 || z.EstadoAtual() != estEsperaCartao) {
                (z.EstadoAtual() == estEsperaCartao ? passo27 : passo1)(z);
                return;
            }
            if (z.VerificaEstado() == kLeitor1) {
                ordem.push_back("card read at terminal 1");
                if (z.BipCurto())
                    ordem.push_back("card answered at terminal 1");
            }
        };
        colecao->DefinirPasso(estEnviaConfiguracao, passo);
        colecao->DefinirPasso(estEsperaCartao, passo);
        // The card comes as the silent terminal's tries begin.
        ambiente->relogio->duranteEventos = [&] {
            if (!apresentado && !ordem.empty()) {
                apresentado = true;
                ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("12345")));
            }
        };
        ambiente->terminal(2).falhas.silencio = true;
        zarvo(2).setEstadoAtual(caso.estadoDoCalado);
        while (colecao->NumZarvoAtual() != 2)
            visitar(1);
        visitar(1);
        ambiente->relogio->duranteEventos = nullptr;

        EXPECT_EQ(ordem,
            (std::vector<std::string> { "silent terminal's step begins", "card read at terminal 1",
                "card answered at terminal 1", "silent terminal's step ends" }));
        EXPECT_EQ(tentativasNoPasso, caso.tentativas) << "the tries keep their number";
    }
}

// A card read at a terminal that answers is answered before a silent
// terminal's try holds the line: before the loop's turn of a terminal whose
// last call went unanswered, and, for one that has only just fallen silent
// (its last call answered), as the first thing visited after its first
// unanswered try, ahead of the terminals that merely rest.
TEST_P(Polling, ACardReadIsAnsweredBeforeASilentTerminalHoldsTheLine)
{
    struct Caso
    {
        const char *nome;
        qint32 chamadasSemResposta; // of the silent terminal, as its turn comes
        std::vector<std::string> ordem; // what happens first, in order
    };
    const Caso casos[] = {
        { "its last call went unanswered", 1,
            { "card read at 1", "terminal 2 visited", "card answered at 1",
                "silent terminal's step begins" } },
        { "it has just fallen silent", 0,
            { "card read at 1", "terminal 2 visited", "silent terminal's step begins",
                "card answered at 1", "terminal 2 visited" } },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TearDown();
        SetUp();
        preparar(0, { 1, 2, 3 });
        tabelaDeTeste();
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        visitar(6);
        for (qint32 n : { 1, 2, 3 })
            ASSERT_EQ(zarvo(n).EstadoAtual(), estEsperaCartao);

        std::vector<std::string> ordem;
        const auto passo27 = colecao->PassoDe(estEsperaCartao);
        // Terminal 1 reads the card in 27 and answers it (a beep) in the
        // next step, the middle of an access.
        colecao->DefinirPasso(estEsperaCartao, [&](CZarvo &z) {
            if (z.Configuracao().Numero == 3) {
                ordem.push_back("silent terminal's step begins");
                passo27(z);
                ordem.push_back("silent terminal's step ends");
            } else if (z.Configuracao().Numero == 2) {
                ordem.push_back("terminal 2 visited");
                passo27(z);
            } else if (z.VerificaEstado() == kLeitor1) {
                ordem.push_back("card read at 1");
                z.setEstadoAtual(estPassouCartao);
            }
        });
        colecao->DefinirPasso(estPassouCartao, [&](CZarvo &z) {
            if (z.BipCurto()) {
                ordem.push_back("card answered at 1");
                z.setEstadoAtual(estEsperaCartao);
            }
        });
        while (colecao->NumZarvoAtual() != 1)
            visitar(1);
        ambiente->terminal(3).falhas.silencio = true;
        zarvo(3).Linha().ChamadasSemResposta = caso.chamadasSemResposta;
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("12345")));
        // The turns of 1, 2 and 3, the clock moving on between them (the
        // terminal answered last comes first among those that rest).
        for (int turno = 0; turno < 3; ++turno) {
            ambiente->relogio->agoraTick += 100;
            visitar(1);
        }

        ASSERT_GE(ordem.size(), caso.ordem.size());
        EXPECT_EQ(
            std::vector<std::string>(ordem.begin(), ordem.begin() + caso.ordem.size()), caso.ordem);
        EXPECT_EQ(zarvo(1).EstadoAtual(), estEsperaCartao);
    }
}

// The paced visit of a terminal the loop has given up tries once and visits
// nobody meanwhile; when the next turn is another silent terminal's, the
// terminals that answer are polled first, so that a card presented just
// before waits for one unanswered try, not two.
TEST_P(Polling, NoTwoUnansweredTriesFollowEachOtherWhileACardWaits)
{
    preparar(0, { 1, 2, 3 });
    tabelaDeTeste();
    ASSERT_TRUE(colecao->Create());
    colecao->IniciaPolling();
    visitar(6);
    std::vector<std::string> ordem;
    const auto passo27 = colecao->PassoDe(estEsperaCartao);
    const auto passo1 = colecao->PassoDe(estEnviaConfiguracao);
    colecao->DefinirPasso(estEsperaCartao, [&](CZarvo &z) {
        if (z.Configuracao().Numero != 1) {
            ordem.push_back(
                "terminal " + std::to_string(z.Configuracao().Numero) + "'s step begins");
            passo27(z);
        } else if (z.VerificaEstado() == kLeitor1) {
            ordem.push_back("card read at 1");
            z.setEstadoAtual(estPassouCartao);
        }
    });
    colecao->DefinirPasso(estEnviaConfiguracao, [&](CZarvo &z) {
        ordem.push_back("terminal " + std::to_string(z.Configuracao().Numero) + "'s step begins");
        passo1(z);
    });
    colecao->DefinirPasso(estPassouCartao, [&](CZarvo &z) {
        if (z.BipCurto()) {
            ordem.push_back("card answered at 1");
            z.setEstadoAtual(estEsperaCartao);
        }
    });
    while (colecao->NumZarvoAtual() != 1)
        visitar(1);
    visitar(1);
    // Terminal 2 given up long ago, terminal 3 silent since its last call.
    ambiente->relogio->agoraTick += 60000;
    ambiente->terminal(2).falhas.silencio = true;
    ambiente->terminal(3).falhas.silencio = true;
    zarvo(2).setEstadoAtual(estEnviaConfiguracao);
    zarvo(2).Linha().ChamadasSemResposta = 3;
    ASSERT_TRUE(zarvo(2).Linha().Calado(ambiente->relogio->tick()));
    zarvo(3).Linha().ChamadasSemResposta = 1;
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("12345")));
    visitar(2); // the turns of 2 and 3

    ASSERT_GE(ordem.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(ordem.begin(), ordem.begin() + 4),
        (std::vector<std::string> { "terminal 2's step begins", "card read at 1",
            "card answered at 1", "terminal 3's step begins" }));
}

TEST(VisitaAdiada, ASilentTerminalIsVisitedEvery15SecondsAndWaitsForAnAccessUpTo60)
{
    struct Caso
    {
        std::optional<qint64> desde; // ms since its last visit; none: never visited
        bool acesso;
        bool adiada;
    };
    const Caso casos[] = {
        { std::nullopt, false, false },
        { std::nullopt, true, false },
        { 0, false, true },
        { 14999, false, true },
        { 15000, false, false },
        { 15000, true, true },
        { 59999, true, true },
        { 60000, true, false },
    };
    const qint64 agora = 1000000;
    for (const Caso &c : casos) {
        const std::optional<qint64> ultima
            = c.desde ? std::optional<qint64>(agora - *c.desde) : std::nullopt;
        EXPECT_EQ(COLZarvo::VisitaAdiada(agora, ultima, c.acesso), c.adiada)
            << (c.desde ? *c.desde : -1) << " " << c.acesso;
    }
}

TEST_P(Polling, TenFailuresSendATerminalBackToTheStart)
{
    preparar(0, { 1, 2 });
    iniciar();
    visitar(4);
    CZarvo &comum = zarvo(1);
    CZarvo &bio = zarvo(2);
    ajustarConfiguracao(bio, [&](ConfiguracaoZarvo &conf) { conf.UsaBiometria = true; });
    // No step that answers: only the loop's supervision acts.
    colecao->DefinirPasso(estEsperaCartao, nullptr);
    comum.Linha().NumTimeOuts = 9;
    bio.Linha().NumTimeOuts = 10;
    bio.setEstadoAtual(estEsperaCartao); // stamps TimeOutLumo now
    visitar(2);
    EXPECT_EQ(comum.EstadoAtual(), estEsperaCartao);
    EXPECT_EQ(bio.EstadoAtual(), estEsperaCartao);
    comum.Linha().NumTimeOuts = 10;
    comum.Offline().JaRecolheuBilhetesOFF = true;
    ambiente->relogio->agoraTick += 15999; // 15 whole seconds: not more than 15
    visitar(2);
    EXPECT_EQ(comum.EstadoAtual(), estEnviaConfiguracao);
    EXPECT_FALSE(comum.Offline().JaRecolheuBilhetesOFF);
    EXPECT_EQ(bio.EstadoAtual(), estEsperaCartao);
    ambiente->relogio->agoraTick += 1;
    visitar(2);
    EXPECT_EQ(bio.EstadoAtual(), estEnviaConfiguracao);
}

TEST_P(Polling, LostPingsReloadTheTerminal)
{
    preparar(1, { 1, 2 });
    iniciar();
    visitar(4);
    colecao->DefinirPasso(estEsperaCartao, nullptr);
    CZarvo &comum = zarvo(1);
    CZarvo &bio = zarvo(2);
    ajustarConfiguracao(bio, [&](ConfiguracaoZarvo &conf) { conf.UsaBiometria = true; });
    exec(QStringLiteral("UPDATE Zarvos SET Descricao = ? WHERE Numero = 1"),
        { QStringLiteral("Portaria nova") });
    comum.Linha().NumTimeOutsPingTCP = 3;
    bio.Linha().NumTimeOutsPingTCP = 6;
    visitar(2);
    EXPECT_EQ(comum.EstadoAtual(), estEsperaCartao);
    EXPECT_EQ(bio.EstadoAtual(), estEsperaCartao);
    comum.Linha().NumTimeOutsPingTCP = 4;
    bio.Linha().NumTimeOutsPingTCP = 7;
    visitar(2);
    for (CZarvo *z : { &comum, &bio }) {
        EXPECT_EQ(z->EstadoAtual(), estEnviaConfiguracao) << int(z->Configuracao().Numero);
        EXPECT_EQ(z->Linha().NumTimeOutsPingTCP, 0);
    }
    EXPECT_EQ(comum.Configuracao().Nome, QStringLiteral("Portaria nova")) << "settings read again";
}

TEST_P(Polling, AZarvoNet3StuckAtItsTurnstileDropsItsPendingPassages)
{
    preparar(1, { 1, 2 });
    iniciar();
    visitar(4);
    colecao->DefinirPasso(estEsperaGiroCatraca, [](CZarvo &) {});
    for (quint8 n : { 1, 2 }) {
        exec(QStringLiteral(
                 "INSERT INTO BilhetesTemp (COD_PESSOA, NumZarvo, DataHora) VALUES (?, ?, ?)"),
            { 10 + n, n, QDateTime(QDate(2026, 12, 1), QTime(8, 0)) });
        zarvo(n).setEstadoAtual(estEsperaGiroCatraca);
        zarvo(n).Linha().NumTimeOutsPingTCP = 3;
    }
    zarvo(1).Modelo().ZarvoNet3 = true;
    visitar(2);
    EXPECT_EQ(zarvo(1).EstadoAtual(), estEsperaGiroCatraca) << "3 lost pings are not yet too many";
    for (quint8 n : { 1, 2 })
        zarvo(n).Linha().NumTimeOutsPingTCP = 4;
    // 4 lost pings keep a biometric terminal where it is
    ajustarConfiguracao(zarvo(2), [](ConfiguracaoZarvo &conf) { conf.UsaBiometria = true; });
    visitar(2);
    EXPECT_EQ(zarvo(1).EstadoAtual(), estEnviaConfiguracao);
    EXPECT_EQ(zarvo(2).EstadoAtual(), estEsperaGiroCatraca);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp WHERE NumZarvo = 1")).toInt(), 0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp WHERE NumZarvo = 2")).toInt(), 1);
}

TEST_P(Polling, OnlyTheSerialLineIsReopenedWhenEveryTerminalIsSilent)
{
    for (qint32 modo : { 0, 1 }) {
        SCOPED_TRACE(modo);
        TearDown();
        SetUp();
        preparar(modo, { 1, 2, 3 });
        iniciar();
        colecao->DefinirPasso(estEnviaConfiguracao, nullptr);
        colecao->DefinirPasso(estEsperaCartao, nullptr);
        for (quint8 n : { 1, 2 })
            zarvo(n).Linha().NumTimeOuts = 10;
        ambiente->relogio->agoraTick = 5000;
        visitar(3);
        EXPECT_EQ(console.linhasDebug(texto(2805)), 0) << "terminal 3 still answers";
        zarvo(3).Linha().NumTimeOuts = 10;
        ambiente->gravada->chamadas.clear();
        visitar(1);
        const int esperado = modo == 0 ? 1 : 0;
        EXPECT_EQ(console.linhasDebug(texto(2805)), esperado) << "at once";
        EXPECT_EQ(chamadasTransporte().count(QStringLiteral("FinalizaCom")), esperado);
        EXPECT_EQ(chamadasTransporte().count(QStringLiteral("InicializaCom 1 9600")), esperado);
        ambiente->relogio->agoraTick += 119999;
        visitar(3);
        EXPECT_EQ(console.linhasDebug(texto(2805)), esperado);
        ambiente->relogio->agoraTick += 1;
        visitar(1);
        EXPECT_EQ(console.linhasDebug(texto(2805)), 2 * esperado) << "120,000 ms later";
        EXPECT_EQ(colecao->UltimaReaberturaSerial().has_value(), modo == 0);
    }
}

TEST_P(Polling, EncerraPollingEndsTheLoopAfterTheVisitUnderWay)
{
    preparar(0, { 1, 2 });
    iniciar();
    visitar(4);
    bool depois = false;
    colecao->DefinirPasso(estEsperaCartao, [&](CZarvo &z) {
        if (z.Configuracao().Numero == 1) {
            colecao->EncerraPolling(); // as a menu would, inside a step's yield
            EXPECT_TRUE(colecao->PollingRodando());
            depois = true;
            z.Linha().NumTimeOutsPingTCP = 4; // the visit's checks still run
        }
    });
    const int bips = comandos(1, ComandoZarvo::DesligaBipInfinito);
    visitar(1);
    EXPECT_TRUE(depois);
    EXPECT_EQ(zarvo(1).EstadoAtual(), estEnviaConfiguracao);
    EXPECT_FALSE(colecao->PollingRodando());
    EXPECT_EQ(colecao->Estado(), EstadoPolling::Parado);
    EXPECT_EQ(comandos(1, ComandoZarvo::DesligaBipInfinito), bips + 2) << "beeps off twice";
    EXPECT_EQ(console.linhasDebug(texto(2808)), 1);
    EXPECT_EQ(colecao->NumZarvoAtual(), 2);
    visitar(2);
    EXPECT_EQ(colecao->NumZarvoAtual(), 2) << "no visit after the end";

    // Started again, and stopped between two visits: the loop ends at once.
    colecao->IniciaPolling();
    EXPECT_EQ(colecao->Estado(), EstadoPolling::Rodando);
    colecao->EncerraPolling();
    EXPECT_EQ(colecao->Estado(), EstadoPolling::Parado);
}

TEST_P(Polling, TerminalsThatDoNotAnswerDoNotHoldTheStopUp)
{
    preparar(0, { 1, 2 });
    iniciar();
    visitar(4);
    for (quint8 n : { 1, 2 })
        ambiente->terminal(n).falhas.recusar = true;
    colecao->EncerraPolling();
    EXPECT_EQ(colecao->Estado(), EstadoPolling::Parado);
    for (quint8 n : { 1, 2 }) {
        EXPECT_EQ(comandos(n, ComandoZarvo::DesligaBipInfinito), 2)
            << "one try at the request and one as the loop ends, terminal " << int(n);
    }
    EXPECT_TRUE(ambiente->relogio->pausas.empty());

    // Polling again, a terminal gets its tries again.
    colecao->IniciaPolling();
    const int bips = comandos(1, ComandoZarvo::BipCurto);
    EXPECT_FALSE(zarvo(1).BipCurto());
    EXPECT_EQ(comandos(1, ComandoZarvo::BipCurto), bips + 15);
    colecao->EncerraPolling();
}

TEST_P(Polling, ALostDatabaseConnectionEndsTheProgram)
{
    preparar(1, { 1, 2 });
    iniciar();
    visitar(4);
    // A stuck ZarvoNet3 turnstile makes the loop delete from the database.
    colecao->DefinirPasso(estEsperaGiroCatraca, [](CZarvo &) {});
    zarvo(1).Modelo().ZarvoNet3 = true;
    zarvo(1).setEstadoAtual(estEsperaGiroCatraca);
    zarvo(1).Linha().NumTimeOutsPingTCP = 4;
    conexao().fechar();
    visitar(1);
    ASSERT_EQ(ambiente->caixa->pedidos.size(), 1u);
    EXPECT_EQ(ambiente->caixa->pedidos[0].texto, texto(2919));
    EXPECT_EQ(ambiente->caixa->pedidos[0].botoes & 0xF0, modGlobal::vbCritical);
    EXPECT_EQ(console.encerramentos, 1);
    EXPECT_EQ(colecao->Estado(), EstadoPolling::Parado);
    visitas.clear();
    visitar(2);
    EXPECT_TRUE(visitas.empty());
}

// A read taken from its terminal is gone from it: one the end leaves
// undecided is said, or a card nobody answered looks like one the terminal
// never handed over.
TEST_P(Polling, TheEndSaysTheCardReadsTakenAndLeftUndecided)
{
    preparar(1, { 1, 2, 3 });
    iniciar();
    visitar(6);
    const auto evento = [](qint32 tipo) {
        auto e = std::make_shared<CEvento>();
        e->TipoEvento = tipo;
        return e;
    };
    for (qint32 tipo : { kLeitor1, kSensor1, kLeitor2, kTeclado, kGiroCatraca })
        zarvo(1).InserirNaFila(evento(tipo));
    zarvo(2).InserirNaFila(evento(kSensor1)); // a door report is no card
    zarvo(3).Leitura().tipoEntrada = kLeitor1; // decoded, waiting for its visit
    zarvo(3).Linha().RecebeuTicketTCP = true;
    EXPECT_EQ(COLZarvo::LeiturasNaoDecididas(zarvo(1)), 3);
    EXPECT_EQ(COLZarvo::LeiturasNaoDecididas(zarvo(2)), 0);
    EXPECT_EQ(COLZarvo::LeiturasNaoDecididas(zarvo(3)), 1);

    // A station runs with its trace off: the monitor's output, which the
    // service's journal keeps, says it too.
    QStringList saida;
    {
        const teste::RegistroCapturado registro;
        colecao->EncerraPolling();
        colecao->EncerraPolling(); // asked again: at once, the queues as they are
        saida = registro.linhas;
    }
    ASSERT_EQ(colecao->Estado(), EstadoPolling::Parado);
    const QString linha = QStringLiteral(" card reads taken from the terminal were not decided");
    EXPECT_EQ(console.linhasDebug(QStringLiteral("(EncerraPolling) (Zarvo: 1) 3") + linha), 1);
    EXPECT_EQ(console.linhasDebug(QStringLiteral("(Zarvo: 2)") + linha.left(12)), 0);
    EXPECT_EQ(console.linhasDebug(QStringLiteral("(EncerraPolling) (Zarvo: 3) 1") + linha), 1);
    EXPECT_EQ(saida.filter(linha).size(), 2) << saida.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(saida.count(QStringLiteral("(EncerraPolling) (Zarvo: 1) 3") + linha), 1);
    EXPECT_EQ(saida.count(QStringLiteral("(EncerraPolling) (Zarvo: 3) 1") + linha), 1);
    // Told before the end's own line, where the ledger of a run looks.
    const auto fim = std::find_if(console.debug.begin(), console.debug.end(),
        [](const QString &l) { return l.contains(texto(2808)); });
    const auto dita = std::find_if(console.debug.begin(), console.debug.end(),
        [&](const QString &l) { return l.contains(linha); });
    EXPECT_LT(dita - console.debug.begin(), fim - console.debug.begin());
}

// A read the terminal kept while nobody served it, decided and allowed, is
// judged again as its release would go out: it opens a door only while its
// person can still stand at it (5 s from the card, by the read's age then),
// and never for the person the terminal let through since the read was
// made (that release was the person's passage).
TEST_P(Polling, AKeptReadIsJudgedAgainAsItsReleaseWouldGoOut)
{
    preparar(1, { 1 });
    iniciar();
    CZarvo &z = zarvo(1);
    qint64 &tick = ambiente->relogio->agoraTick;
    constexpr qint32 kPessoa = 7, kOutra = 8;
    struct Caso
    {
        const char *nome;
        qint64 idadeNaChegadaMs; // by its stamp, as it arrived
        qint64 decisaoMs; // from its arrival to its release
        qint32 liberada; // the person the terminal released last
        qint64 liberadaHaMs; // that long before the release would go out
        bool semLiberacao;
    };
    const Caso casos[] = {
        { "young, nobody of its own released", 1000, 2000, kOutra, 500, false },
        { "older than 5 s once its decision took its time", 3000, 2500, kOutra, 500, true },
        { "its person released since it was made", 1000, 1000, kPessoa, 500, true },
        { "its person released before it was made", 1000, 1000, kPessoa, 2500, false },
    };
    quint64 chegada = 1000;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        tick += 100000;
        const qint64 chegou = tick;
        z.Leitura().ChegadaEvento = ++chegada;
        colecao->DecidindoGuardada(z, { chegou, true, c.idadeNaChegadaMs, true });
        tick = chegou + c.decisaoMs - c.liberadaHaMs;
        z.Portas().Liberacao.tick = tick;
        z.Portas().Liberacao.codPessoa = c.liberada;
        tick = chegou + c.decisaoMs;
        EXPECT_EQ(colecao->GuardadaSemLiberacao(z, kPessoa), c.semLiberacao);
        // Judged once: the next access is another read.
        EXPECT_FALSE(colecao->GuardadaSemLiberacao(z, kPessoa));
    }
    // The access decides another read than the one kept.
    tick += 100000;
    z.Leitura().ChegadaEvento = ++chegada;
    colecao->DecidindoGuardada(z, { tick, true, 4900, true });
    z.Leitura().ChegadaEvento = ++chegada;
    tick += 5000;
    EXPECT_FALSE(colecao->GuardadaSemLiberacao(z, kPessoa));
    EXPECT_EQ(console.linhasDebug(QStringLiteral("not released again")), 1);
}

TEST_P(Polling, AnErrorInAStepStaysWithItsTerminal)
{
    preparar(1, { 1, 2 });
    iniciar();
    visitar(4);
    colecao->DefinirPasso(estPassouCartao, [](CZarvo &) { throw std::runtime_error("boom"); });
    zarvo(1).setEstadoAtual(estPassouCartao);
    visitar(2);
    EXPECT_EQ(zarvo(1).EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_EQ(zarvo(2).EstadoAtual(), estEsperaCartao);
    EXPECT_EQ(console.linhasDebug(QStringLiteral("(estPassouCartao) (Zarvo: 1) ERRO: boom")), 1);
    // A database error: a step of a card not answered yet refuses the card
    // with the error's reason; any other step configures its terminal again.
    const auto recusas = [&] {
        return std::count_if(console.eventos.begin(), console.eventos.end(),
            [](const auto &e) { return e.evento == EventosZarvo::AcessoNegado && e.zarvo == 2; });
    };
    for (const qint32 estado : { estPassouCartao, estDefineEstadosFechouAPorta }) {
        const bool cartao = estado == estPassouCartao;
        SCOPED_TRACE(cartao ? "a card's step" : "a door's step");
        colecao->DefinirPasso(estado, [](CZarvo &) {
            throw ErroBancoPasso(platform::database::ErroBanco::outro(
                QStringLiteral("locked"), platform::database::TipoErro::TempoEsgotado));
        });
        const auto antes = recusas();
        zarvo(2).setEstadoAtual(estado);
        visitar(2);
        EXPECT_EQ(recusas() - antes, cartao ? 1 : 0);
        if (cartao)
            EXPECT_NE(zarvo(2).EstadoAtual(), estEnviaConfigEntrada) << "the refusal goes out";
        else
            EXPECT_EQ(zarvo(2).EstadoAtual(), estEnviaConfigEntrada);
        EXPECT_EQ(colecao->Estado(), EstadoPolling::Rodando);
        EXPECT_EQ(console.encerramentos, 0);
        zarvo(2).setEstadoAtual(estEsperaCartao);
    }
    EXPECT_EQ(console.linhasDebug(QStringLiteral("(estPassouCartao) (Zarvo: 2) %1")
                                      .arg(modInternacional::CarregarTexto(2923))),
        1);
}

// An operator's command that comes in while a step yields runs after the
// visit, never inside it; between two visits it runs at once. A command
// that yields lets no visit in.
TEST_P(Polling, OperatorCommandsRunBetweenVisitsOnly)
{
    preparar(0, { 1, 2 });
    iniciar();
    visitar(4);
    std::vector<QString> ordem;
    colecao->DefinirPasso(estPassouCartao, [&](CZarvo &z) {
        ordem.push_back(QStringLiteral("step"));
        colecao->EntreVisitas([&] {
            ordem.push_back(QStringLiteral("command"));
            z.setEstadoAtual(estEnviaConfiguracao);
        });
        ordem.push_back(QStringLiteral("step end"));
        z.setEstadoAtual(estEsperaCartao);
    });
    zarvo(1).setEstadoAtual(estPassouCartao);
    visitar(2);
    EXPECT_EQ(ordem,
        (std::vector<QString> {
            QStringLiteral("step"), QStringLiteral("step end"), QStringLiteral("command") }));
    EXPECT_EQ(zarvo(1).EstadoAtual(), estEnviaConfiguracao) << "the command wins over the step";

    bool agora = false;
    colecao->EntreVisitas([&] {
        agora = true;
        // A visit that falls inside the command waits for it.
        const qint32 antes = colecao->NumZarvoAtual();
        colecao->Visitar();
        EXPECT_EQ(colecao->NumZarvoAtual(), antes);
    });
    EXPECT_TRUE(agora);
}

TEST_P(Polling, AListRequestWaitsForIdleTerminalsThenPausesPolling)
{
    preparar(0, { 1, 2 });
    iniciar();
    visitar(4);
    colecao->DefinirPasso(estPassouCartao, [](CZarvo &) {});
    zarvo(2).setEstadoAtual(estPassouCartao);
    colecao->setAtualizarLista(true);
    visitar(3);
    EXPECT_EQ(colecao->Estado(), EstadoPolling::Rodando) << "terminal 2 is in an access";
    zarvo(2).setEstadoAtual(estEsperaFecharPortaBlq);
    colecao->DefinirPasso(estEsperaFecharPortaBlq, [](CZarvo &) {});
    visitar(1);
    ASSERT_EQ(colecao->Estado(), EstadoPolling::PausaLista);
    EXPECT_EQ(console.pausasLista, 1);
    EXPECT_EQ(console.status.back(), std::make_pair(texto(2806), false));
    colecao->IniciaPolling(); // the window activated meanwhile starts nothing
    EXPECT_EQ(colecao->Estado(), EstadoPolling::PausaLista);

    colecao->RetomarPolling();
    EXPECT_EQ(colecao->Estado(), EstadoPolling::Rodando);
    EXPECT_EQ(console.status.back(), std::make_pair(texto(2807), true));
    EXPECT_FALSE(colecao->AtualizarLista());
    for (quint8 n : { 1, 2 }) {
        EXPECT_EQ(console.contar(EventosZarvo::ZarvoNaoRespondeu, n), 1);
        EXPECT_EQ(zarvo(n).EstadoAtual(), estEnviaConfiguracao);
    }
}

TEST_P(Polling, ATemplateRequestIsDroppedUnlessEveryTerminalIsIdle)
{
    preparar(1, { 1, 2 });
    iniciar();
    visitar(4);
    colecao->DefinirPasso(estPassouCartao, [](CZarvo &) {});
    zarvo(1).setEstadoAtual(estPassouCartao);
    colecao->setFazerManutencaoTemplates(true);
    visitar(1);
    EXPECT_FALSE(colecao->FazerManutencaoTemplates()) << "dropped: the operator asks again";
    zarvo(1).setEstadoAtual(estEsperaCartao);
    colecao->setFazerManutencaoTemplates(true);
    console.aoPausarTemplates = [this](COLZarvo &c) {
        EXPECT_EQ(chamadasTransporte().count(QStringLiteral("FinalizaCom")), 1);
        ambiente->gravada->chamadas.clear();
        c.RetomarPolling();
    };
    visitar(1);
    EXPECT_EQ(console.pausasTemplates, 1);
    EXPECT_EQ(colecao->Estado(), EstadoPolling::Rodando);
    EXPECT_EQ(chamadasTransporte().filter(QStringLiteral("InicializaCom")).size(), 1)
        << "the port is opened again";
    for (quint8 n : { 1, 2 })
        EXPECT_EQ(zarvo(n).EstadoAtual(), estEnviaConfiguracao);
}

TEST_P(Polling, ModeTwoSendsTheListsTerminalByTerminal)
{
    preparar(2, { 1, 2, 3 });
    // Terminal objects loaded from the database, in state 27.
    for (quint8 n : { 1, 2, 3 }) {
        auto z = std::make_unique<CZarvo>(*ambiente->contexto);
        ASSERT_TRUE(z->Create(n).ok);
        z->setEstadoAtual(estEsperaCartao);
        colecao->Add(std::move(z), COLZarvo::Chave(n));
    }
    for (qint32 estado : { estEsperaCartao, estEnviaConfiguracaoListaOffLine })
        colecao->DefinirPasso(estado, [](CZarvo &) {});
    zarvo(2).Modelo().ZarvoNet3 = true;
    zarvo(3).Modelo().ZarvoNet3 = true;
    colecao->IniciaPolling();
    colecao->setAtualizarLista(true);
    visitar(1);
    EXPECT_FALSE(colecao->AtualizarLista());
    EXPECT_EQ(colecao->Estado(), EstadoPolling::Rodando) << "mode 2 does not pause";
    visitar(3); // 2, 3, 1
    EXPECT_EQ(zarvo(1).EstadoAtual(), estEnviaConfiguracaoListaOffLine);
    EXPECT_EQ(zarvo(2).EstadoAtual(), estEnviaConfiguracaoListaOffLine);
    EXPECT_EQ(zarvo(3).EstadoAtual(), estEsperaCartao) << "one ZarvoNet3 at a time";
    EXPECT_TRUE(zarvo(3).Offline().AguardaEnvioListaOffLineTCPLib);
    // The second packet of terminal 2's list went out; 6 s later 3's turn.
    ambiente->contexto->Estado().MarcarUltimoPacoteLista(ambiente->relogio->dataHora);
    ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(5);
    visitar(3);
    EXPECT_EQ(zarvo(3).EstadoAtual(), estEsperaCartao);
    ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(1);
    visitar(3);
    EXPECT_EQ(zarvo(3).EstadoAtual(), estEnviaConfiguracaoListaOffLine);
    EXPECT_TRUE(ambiente->contexto->Estado().EnviandoListaEstendida());
}

TEST_P(Polling, StateZeroWaitsNinetyWholeSeconds)
{
    preparar(2, { 5 });
    auto z = std::make_unique<CZarvo>(*ambiente->contexto);
    ambiente->relogio->agoraTick = 10000;
    ASSERT_TRUE(z->Create(5).ok);
    colecao->Add(std::move(z), COLZarvo::Chave(5));
    CZarvo &t = zarvo(5);
    ASSERT_EQ(t.EstadoAtual(), 0);
    ASSERT_EQ(t.Linha().TimeOutTCP, 10000);
    colecao->IniciaPolling();
    for (qint64 depois : { 90000, 90999 }) {
        ambiente->relogio->agoraTick = 10000 + depois;
        visitar(1);
        EXPECT_EQ(t.EstadoAtual(), 0) << depois;
    }
    ambiente->relogio->agoraTick = 10000 + 91000;
    visitar(1);
    EXPECT_EQ(t.EstadoAtual(), estEnviaConfiguracao);
}

TEST_P(Polling, ModesZeroAndOneTakeTheStateThatFollowsASendAtOnce)
{
    preparar(1, { 4 });
    iniciar();
    CZarvo &t = zarvo(4);
    t.setEstadoAtual(estBipCurtoAcessoLiberadoValidaAcesso);
    t.setProximoEstadoTCPOK(96);
    EXPECT_EQ(t.EstadoAtual(), 96) << "as acknowledged";
    // A step that parks its terminal in state 0 after naming the next one.
    t.setProximoEstadoTCPOK(estEsperaCartao);
    t.setEstadoAtual(estEsperandoEventoZarvoTCPLib);
    visitar(1);
    EXPECT_EQ(t.EstadoAtual(), estEsperaCartao);
}

TEST_P(Polling, StateOneHundredElevenSignalsBeforeTheRelease)
{
    for (qint32 modo : { 1, 2 }) {
        SCOPED_TRACE(modo);
        TearDown();
        SetUp();
        preparar(1, { 6 });
        ASSERT_TRUE(colecao->Create());
        CZarvo &t = zarvo(6);
        colecao->DefinirPasso(estLiberaAcesso, [](CZarvo &) {});
        if (modo == 2) {
            // An event library whose terminal is not connected refuses.
            ambiente->contexto->DefinirLinha({ .Comunicacao = modo });
            ambiente->contexto->Estado().DefinirObjetoEventos(
                zarvo::criarZarvoInterface(portaris::teste::CaminhoConstruido(ZARVOCOM_PATH)));
        }
        t.setEstadoAtual(EstSinalizacaoSonoraTorniquete);
        colecao->IniciaPolling();
        visitar(1);
        EXPECT_EQ(comandos(6, ComandoZarvo::SinalizacaoSonora), modo == 1 ? 1 : 0);
        if (modo == 1) {
            EXPECT_EQ(t.EstadoAtual(), estLiberaAcesso);
        } else {
            EXPECT_EQ(t.EstadoAtual(), estEnviaConfiguracao);
        }
    }
}

TEST(OutroLeitor, GivesTheOtherReaderOrNone)
{
    const std::pair<quint8, quint8> casos[] = { { 1, 2 }, { 2, 1 }, { 0, 0 }, { 3, 0 } };
    for (const auto &[leitor, outro] : casos)
        EXPECT_EQ(COLZarvo::OutroLeitor(leitor), outro) << int(leitor);
}

PORTARIS_AMBOS_MOTORES(Polling);

} // namespace
