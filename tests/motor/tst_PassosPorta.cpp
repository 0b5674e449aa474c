// What follows a release: the door with a sensor (opened, not opened, left
// open, forced, closed), the card urn, the turnstile's turn, the green LED
// states, the time guard and the manual tourniquet release. Against the
// simulator's terminals in process (modes 0 and 1) on a controllable clock,
// and the simulator program over the event library (mode 2), with the real
// identification and decision, on databases of both engines.
#include "../terminal/AjusteConfiguracao.h"
#include "../terminal/SimuladorEventos.h"
#include "AmbienteAcesso.h"

#include "console/LiberacoesManuais.h"
#include "motor/GravadorRegistros.h"
#include "motor/PassosAcesso.h"
#include <SimControle.h>
#include <modInternacional.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace {

class Porta : public Acesso
{
protected:
    void SetUp() override
    {
        Acesso::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Midday: the access rules' time zone is no question here.
        ambiente->relogio->dataHora = QDateTime(QDate(2026, 12, 30), QTime(12, 0));
        ambiente->motor.relogio().parar(QDateTime(QDate(2026, 12, 30), QTime(12, 0)));
    }
    // Both clocks, the engine's and the simulator's, move on together.
    void avancar(qint64 ms)
    {
        ambiente->relogio->agoraTick += ms;
        ambiente->relogio->dataHora = ambiente->relogio->dataHora.addMSecs(ms);
        ambiente->motor.relogio().avancar(ms);
        ambiente->motor.processarAgenda();
    }
    // Runs the terminal's steps, 250 ms of both clocks apart, until it is in
    // `ate` (or leaves the states that have steps), one step at least; the
    // states whose steps ran.
    std::vector<qint32> passos(CZarvo &z, qint32 ate, int maximo = 200)
    {
        std::vector<qint32> estados;
        do {
            estados.push_back(z.EstadoAtual());
            colecao->PassoDe(z.EstadoAtual())(z);
            avancar(250);
        } while (z.EstadoAtual() != ate && int(estados.size()) < maximo
            && colecao->TemPasso(z.EstadoAtual()));
        return estados;
    }
    void passo(CZarvo &z) { colecao->PassoDe(z.EstadoAtual())(z); }
    // A door with a sensor on input 1 at reader 1, relay time and open time
    // as given.
    QVariantMap portaComSensor(int tempoRele, int tempoAberta, const QVariantMap &mudar = {}) const
    {
        QVariantMap c { { QStringLiteral("Sensor1"), 1 },
            { QStringLiteral("TempoPorta1"), tempoRele },
            { QStringLiteral("TempoPorta1Aberta"), tempoAberta } };
        c.insert(mudar);
        return c;
    }
    // Card `cartao` at reader `leitor`, run up to state `ate`.
    void apresentar(CZarvo &z, const QString &cartao, qint32 ate, int leitor = 1)
    {
        ASSERT_TRUE(ambiente->motor.apresentarCartao(z.Configuracao().Numero, leitor, cartao, 1));
        passos(z, ate);
        ASSERT_EQ(z.EstadoAtual(), ate) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    }
    int visitaPassou()
    {
        return valor(QStringLiteral("SELECT PassouCartao FROM Visitas WHERE COD_VISITANTE = ? AND "
                                    "VALIDADE_FIM > ?"),
            { Eva, QDateTime(QDate(2026, 6, 1), QTime(0, 0)) })
            .toInt();
    }
    void marcarVisitaAntiga(int passou)
    {
        exec(QStringLiteral("UPDATE Visitas SET PassouCartao = ? WHERE VALIDADE_FIM < ?"),
            { passou, QDateTime(QDate(2026, 6, 1), QTime(0, 0)) });
    }
    int visitaAntiga()
    {
        return valor(QStringLiteral("SELECT PassouCartao FROM Visitas WHERE VALIDADE_FIM < ?"),
            { QDateTime(QDate(2026, 6, 1), QTime(0, 0)) })
            .toInt();
    }
    std::shared_ptr<IPessoaOnline> identificar(CZarvo &z, const QString &cartao)
    {
        auto *fabrica = dynamic_cast<IFabricaPessoaOnline *>(ambiente->contexto->Identificacao());
        std::shared_ptr<IPessoaOnline> p = fabrica->Nova();
        const auto r = p->Create(*NumeroDecimal::deTexto(cartao), z);
        EXPECT_TRUE(r.ok() && *r) << cartao.toStdString();
        return p;
    }
};

TEST_P(Porta, ADoorOpeningWithinItsRelayTimeIsRecordedAtTheMomentItOpened)
{
    struct Caso
    {
        int tempoRele;
        qint64 abreMs; // after the door wait began; 0: never
        qint64 ultimaEsperaMs; // the last visit that still waits
    };
    quint8 n = 0;
    for (const qint32 modo : { 0, 1 }) {
        for (const Caso c : { Caso { 3, 4400, 4500 }, Caso { 3, 0, 4500 }, Caso { 0, 0, 6500 } }) {
            // A terminal of its own each time: the simulated door stays as it was left.
            ++n;
            SCOPED_TRACE(QStringLiteral("mode %1, relay time %2, opens at %3 ms")
                             .arg(modo)
                             .arg(c.tempoRele)
                             .arg(c.abreMs)
                             .toStdString());
            colecao.reset();
            exec(QStringLiteral("DELETE FROM Zarvos"));
            exec(QStringLiteral("DELETE FROM Bilhetes"));
            carregar(modo, { { n, portaComSensor(c.tempoRele, 20) } });
            CZarvo &z = zarvo(n);
            ASSERT_EQ(z.Configuracao().Porta1Sensor, 8);
            apresentar(z, QStringLiteral("1001"), estEsperaAbrirPorta);
            const qint64 inicio = z.Portas().UltimoEvento.at(1);
            ASSERT_EQ(z.Portas().PortaAcionadaATM, 1);
            EXPECT_FALSE(z.AceitaLeitor(1));
            EXPECT_EQ(bilhetes(n, 10), 0) << "nothing is recorded before the door opens";
            if (c.abreMs != 0) {
                avancar(inicio + c.abreMs - ambiente->relogio->agoraTick);
                const QDateTime aberta = ambiente->terminal(n).relogio(ambiente->motor.agora());
                ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
                passo(z);
                EXPECT_EQ(z.EstadoAtual(), estEsperaFecharPorta);
                EXPECT_EQ(gravadora.estrada(n),
                    (std::vector<EventosZarvo> { EventosZarvo::PassouCartao,
                        EventosZarvo::AcessoLiberado, EventosZarvo::PortaAberta,
                        EventosZarvo::GravaBilhete, EventosZarvo::EnviarEmail }));
                EXPECT_EQ(
                    gravadora.linhasDebug(
                        QStringLiteral("(EsperaAbrirPorta) (Zarvo: %1) Porta 1 aberta").arg(n)),
                    1);
                ASSERT_EQ(bilhetes(n, 10), 1);
                EXPECT_EQ(valor(QStringLiteral("SELECT DataHora FROM Bilhetes")).toDateTime(),
                    QDateTime(aberta.date(),
                        QTime(
                            aberta.time().hour(), aberta.time().minute(), aberta.time().second())));
                EXPECT_EQ(z.Portas().EstadoPorta.at(1), 1);
                EXPECT_TRUE(z.AceitaLeitor(1));
                EXPECT_EQ(z.Portas().UltimoEvento.at(1), ambiente->relogio->agoraTick);
                continue;
            }
            avancar(inicio + c.ultimaEsperaMs - ambiente->relogio->agoraTick);
            passo(z);
            EXPECT_EQ(z.EstadoAtual(), estEsperaAbrirPorta) << "the limit is not exceeded yet";
            avancar(1);
            passo(z);
            EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
            EXPECT_EQ(gravadora.contar(EventosZarvo::PortaNaoFoiAberta, n), 1);
            EXPECT_EQ(gravadora.linhasDebug(
                          QStringLiteral("(EsperaAbrirPorta) (Zarvo: %1) A porta 1 não foi aberta")
                              .arg(n)),
                1);
            EXPECT_TRUE(z.AceitaLeitor(1));
            EXPECT_EQ(bilhetes(n, 10), 0);
            EXPECT_EQ(gravadora.contar(EventosZarvo::GravaBilhete, n), 0);
        }
    }
}

// The connection to the database is lost (its server restarted) while a door
// this station released stands open and its opening has not been read yet
// (the door opens as soon as the release arrives, while the engine still
// shows the granted message for two seconds, or while it waits for the door):
// another terminal's step finds the connection gone and the monitor ends, as
// it does on a lost connection. The opening is reported once (the next
// monitor would take it for a forced door), so the passage is read and kept
// in the journal before the end, also when the door opened while the operator
// read the message, and stored from there once the database is back.
TEST_P(Porta, ADoorOpenedWhenALostConnectionEndsTheMonitorHasItsPassageKept)
{
    enum class Abriu { Antes, DuranteAMensagem, Nunca };
    struct Caso
    {
        qint32 modo;
        qint32 esperaEm; // where the released terminal is when the connection goes
        Abriu abriu;
        const char *nome;
        bool sensor = true; // without one, the passage is on record once the message is shown
    };
    // The box the operator reads the message in.
    class Caixa final : public ICaixaMensagem
    {
    public:
        std::function<void()> aoMostrar;
        qint32 Mostrar(const PedidoMensagem &) override
        {
            if (aoMostrar)
                aoMostrar();
            return modGlobal::vbOK;
        }
    };
    const auto caixa = std::make_shared<Caixa>();
    modGlobal::DefinirCaixaMensagem(caixa);
    quint8 n = 0;
    const qint32 porta = estEsperaAbrirPorta;
    const qint32 mensagem = estEsperaParaMsgLiberadoValidaAcesso;
    for (const Caso c : { Caso { 0, porta, Abriu::Antes, "opened during the door wait" },
             Caso { 1, porta, Abriu::Antes, "opened during the door wait" },
             Caso { 0, mensagem, Abriu::Antes, "opened during the granted message" },
             Caso { 1, mensagem, Abriu::Antes, "opened during the granted message" },
             Caso { 0, porta, Abriu::DuranteAMensagem, "opened while the operator read" },
             Caso { 0, porta, Abriu::Nunca, "still shut" },
             Caso { 0, mensagem, Abriu::Nunca, "still shut after the granted message" },
             Caso {
                 0, mensagem, Abriu::Nunca, "without a sensor, during the granted message", false },
             Caso { 1, mensagem, Abriu::Nunca, "without a sensor, during the granted message",
                 false } }) {
        n += 2; // terminals of their own each time: a simulated door stays as it was left
        SCOPED_TRACE(QStringLiteral("mode %1, door %2")
                         .arg(c.modo)
                         .arg(QLatin1String(c.nome))
                         .toStdString());
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        carregar(c.modo,
            { { n,
                  c.sensor ? portaComSensor(3, 20)
                           : QVariantMap { { QStringLiteral("TempoPorta1Aberta"), 20 } } },
                { quint8(n + 1), QVariantMap {} } });
        CZarvo &z = zarvo(n);
        apresentar(z, QStringLiteral("1001"), c.esperaEm);
        if (c.abriu == Abriu::Antes) {
            ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
        }
        caixa->aoMostrar = [&] {
            if (c.abriu == Abriu::DuranteAMensagem) {
                EXPECT_TRUE(ambiente->motor.porta(n, 1, true));
            }
        };
        const int encerramentos = gravadora.encerramentos;
        conexao().fechar();
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n + 1, 1, QStringLiteral("1001"), 1));
        for (int i = 0; i < 20 && gravadora.encerramentos == encerramentos; ++i) {
            colecao->setNumZarvoAtual(2); // the other terminal's visit
            colecao->Visitar();
            avancar(250);
        }
        ASSERT_EQ(gravadora.encerramentos, encerramentos + 1)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();

        const platform::database::ErroBanco deNovo = conexao().abrir(m_banco->parametros());
        ASSERT_TRUE(deNovo.ok()) << deNovo.mensagem.toStdString();
        avancar(GravadorRegistros::IntervaloTentativasMs);
        GravadorRegistros &gravador = ambiente->contexto->Gravador();
        const GravadorRegistros::Escoamento e = gravador.Escoar();
        EXPECT_TRUE(e.erro.ok()) << e.erro.mensagem.toStdString();
        EXPECT_EQ(gravador.Pendentes(), 0);
        // Once: the look after the message finds it on record.
        EXPECT_EQ(bilhetes(n, 10), c.abriu == Abriu::Nunca && c.sensor ? 0 : 1);
        EXPECT_EQ(bilhetes(n + 1, 10), 0);
    }
    modGlobal::DefinirCaixaMensagem(ambiente->caixa);
}

TEST_P(Porta, TheWalkingDoorIsRecordedWatchedAndClosedBackToTheCardWait)
{
    for (const qint32 modo : { 0, 1 }) {
        SCOPED_TRACE("mode " + std::to_string(modo));
        const quint8 n = quint8(modo + 1);
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        carregar(modo, { { n, portaComSensor(3, 10) } });
        ambiente->terminal(n).portas[0]
            = ModeloPorta { 1, 1, ModeloPorta::Passagem::AbreEFecha, 3000, 4000 };
        CZarvo &z = zarvo(n);
        const size_t antes = ambiente->comandosRecebidos(n).size();
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        std::vector<qint32> estados = passos(z, estEsperaCartao);
        estados.erase(std::unique(estados.begin(), estados.end()), estados.end());
        EXPECT_EQ(estados,
            (std::vector<qint32> {
                27, 28, 29, 34, 33, 37, 38, 39, 74, 40, 43, 44, 45, 49, 25, 26 }));
        EXPECT_EQ(gravadora.estrada(n),
            (std::vector<EventosZarvo> { EventosZarvo::PassouCartao, EventosZarvo::AcessoLiberado,
                EventosZarvo::PortaAberta, EventosZarvo::GravaBilhete, EventosZarvo::EnviarEmail,
                EventosZarvo::PortaFechada }));
        EXPECT_EQ(bilhetes(n, 10), 1);
        EXPECT_TRUE(gravadora.falhas.isEmpty());
        EXPECT_EQ(gravadora.linhasDebug(
                      QStringLiteral("(EsperaFecharPorta) (Zarvo: %1) Porta 1 fechada").arg(n)),
            1);
        // Relay 1 of the release, then after the closing relay 1 off and the
        // continuous beep off.
        const std::vector<quint8> c = comandosDesde(n, antes);
        const auto rele = std::find(c.begin(), c.end(), 1);
        const auto desliga = std::find(rele, c.end(), 6);
        EXPECT_NE(std::find(desliga, c.end(), 18), c.end());
        EXPECT_EQ(z.Portas().EstadoPorta.at(1), 0);
        EXPECT_EQ(z.Portas().PortaAcionadaATM, 0);
    }
}

TEST_P(Porta, AReleaseTheOperatorOrderedRecordsNothingAndLeavesVisitsAlone)
{
    carregar(0, { { 1, portaComSensor(3, 20) } });
    CZarvo &z = zarvo(1);
    marcarVisitaAntiga(1);
    exec(QStringLiteral("UPDATE Visitas SET PassouCartao = 1"));
    const auto liberar = [&] {
        gravadora.eventos.clear();
        z.Leitura().Leitor = 0;
        ASSERT_TRUE(z.setLiberarDireto(QStringLiteral("True")));
        z.Portas().PortaAcionadaATM = 1;
        z.Portas().UltimoEvento.at(1) = ambiente->relogio->agoraTick;
        z.setEstadoAtual(estEsperaAbrirPorta);
    };
    liberar();
    ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEsperaFecharPorta);
    EXPECT_EQ(gravadora.estrada(1),
        (std::vector<EventosZarvo> { EventosZarvo::PortaAberta, EventosZarvo::EnviarEmail }));
    EXPECT_FALSE(z.LiberarDiretoAtivo());
    EXPECT_EQ(bilhetes(1, 10), 0);
    ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
    passos(z, estEsperaCartao);

    // Not opened: Visitas untouched.
    liberar();
    avancar(3501);
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEsperaAbrirPorta);
    avancar(1000);
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaNaoFoiAberta), 1);
    EXPECT_FALSE(z.LiberarDiretoAtivo());
    EXPECT_EQ(visitaPassou(), 1);
    EXPECT_EQ(visitaAntiga(), 1);

    // A visitor whose door did not open has not used the card: the visit of
    // now only.
    z.Leitura().Leitor = 1;
    z.Leitura().Pessoa.at(1) = identificar(z, QStringLiteral("1005"));
    z.Portas().PortaAcionadaATM = 1;
    z.Portas().UltimoEvento.at(1) = ambiente->relogio->agoraTick;
    z.setEstadoAtual(estEsperaAbrirPorta);
    avancar(4501);
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_EQ(visitaPassou(), 0);
    EXPECT_EQ(visitaAntiga(), 1);
}

TEST_P(Porta, EventsWhileTheDoorWaitsToOpenAreKeptForLater)
{
    carregar(0,
        { { 1,
            portaComSensor(3, 20,
                { { QStringLiteral("Leitor2Habilitado"), true },
                    { QStringLiteral("Leitor2Porta"), 2 }, { QStringLiteral("Sensor2"), 2 } }) } });
    CZarvo &z = zarvo(1);
    apresentar(z, QStringLiteral("1001"), estEsperaAbrirPorta);
    // The door's sensor at the closed level changes nothing; a card at reader
    // 2 and door 2's sensor wait in the queue.
    ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEsperaAbrirPorta);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 2, QStringLiteral("1002"), 1));
    passo(z);
    ASSERT_TRUE(ambiente->motor.porta(1, 2, true));
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEsperaAbrirPorta);
    ASSERT_EQ(z.ExisteElementoNaFila(), 2);
    EXPECT_EQ(z.ItemDaFila()->TipoEvento, 3);
    EXPECT_EQ(z.ItemDaFila()->Cartao.texto(), QStringLiteral("1002"));
    EXPECT_EQ(z.Leitura().Leitor, 1) << "the access under way keeps its reader";
    // A visit that reads the queue (the terminal has nothing) leaves it.
    passo(z);
    EXPECT_EQ(z.ExisteElementoNaFila(), 2);
    EXPECT_EQ(z.Leitura().Leitor, 1);
    ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
    passo(z);
    ASSERT_EQ(z.EstadoAtual(), estEsperaFecharPorta);
    EXPECT_EQ(bilhetes(1, 10), 1);
    // The card left behind starts the next access as soon as the door waits to
    // close.
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estPassouCartao);
    EXPECT_EQ(z.Leitura().Leitor, 2);
    EXPECT_EQ(z.ExisteElementoNaFila(), 1);
}

TEST_P(Porta, ADoorLeftOpenIsReportedAndWatchedBlockedUntilItCloses)
{
    struct Caso
    {
        quint8 porta;
        bool bip;
        bool acesso2;
        qint32 depois; // the state after the report
    };
    for (const Caso c : { Caso { 1, false, false, estEsperaFecharPortaBlq },
             Caso { 1, true, false, estEsperaFecharPortaBlq },
             Caso { 1, false, true, EstSinalizaPortaArrombada },
             Caso { 2, false, true, estEsperaFecharPortaBlq } }) {
        SCOPED_TRACE(QStringLiteral("door %1, beep %2, two-housing model %3")
                         .arg(c.porta)
                         .arg(c.bip)
                         .arg(c.acesso2)
                         .toStdString());
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        const QString d = QString::number(c.porta);
        carregar(0,
            { { 1,
                { { QStringLiteral("Leitor1Porta"), c.porta },
                    { QStringLiteral("Sensor") + d, c.porta },
                    { QStringLiteral("TempoPorta%1Aberta").arg(d), 0 },
                    { QStringLiteral("AcionaBipPorta") + d, c.bip } } } });
        CZarvo &z = zarvo(1);
        z.Modelo().ZarvoAcesso2 = c.acesso2;
        apresentar(z, QStringLiteral("1001"), estEsperaAbrirPorta);
        ASSERT_TRUE(ambiente->motor.porta(1, c.porta, true));
        passo(z);
        ASSERT_EQ(z.EstadoAtual(), estEsperaFecharPorta);
        const size_t antes = ambiente->comandosRecebidos(1).size();
        passo(z);
        EXPECT_EQ(gravadora.contar(EventosZarvo::PortaEsquecidaAberta), 1);
        EXPECT_EQ(z.EstadoAtual(), c.depois);
        EXPECT_EQ(z.Portas().Bipando, c.bip);
        EXPECT_EQ(
            comandosDesde(1, antes), c.bip ? std::vector<quint8> { 17 } : std::vector<quint8> {});
        if (c.depois == EstSinalizaPortaArrombada) {
            passo(z);
            EXPECT_EQ(
                ambiente->bloco(1, 108), QByteArray::fromHex("090100") + QByteArray(13, '\0'));
            EXPECT_EQ(z.EstadoAtual(), estEsperaFecharPortaBlq);
        }
        // Blocked until it closes; then beep off and readers back.
        passo(z);
        EXPECT_EQ(z.EstadoAtual(), estEsperaFecharPortaBlq);
        ASSERT_TRUE(ambiente->motor.porta(1, c.porta, false));
        passos(z, estEnviaConfigEntrada);
        EXPECT_EQ(gravadora.contar(EventosZarvo::PortaFechada), 1);
        EXPECT_EQ(gravadora.linhasDebug(
                      QStringLiteral("(EsperaFecharPortaBlq) (Zarvo: 1) Porta %1 fechada").arg(d)),
            1);
        EXPECT_FALSE(z.Portas().Bipando);
        EXPECT_EQ(z.Portas().PortaAcionadaATM, 0);
        EXPECT_TRUE(z.AceitaLeitor(1));
    }
}

TEST_P(Porta, AForcedDoorShowsTheStandardMessageBeepsAndBlocksItsReader)
{
    carregar(1, { { 1, portaComSensor(3, 20, { { QStringLiteral("AcionaBipPorta1"), true } }) } });
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
    passo(z);
    ASSERT_EQ(z.EstadoAtual(), estEnviaMensagemPadraoArrombamento);
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 1);
    EXPECT_TRUE(z.Portas().ZarvoBloqueado.at(1));
    const size_t antes = ambiente->comandosRecebidos(1).size();
    passos(z, estEsperaFecharPortaBlq);
    EXPECT_EQ(comandosDesde(1, antes), (std::vector<quint8> { 104, 17 }));
    EXPECT_TRUE(z.Portas().Bipando);
    ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
    passos(z, estEnviaConfigEntrada);
    EXPECT_FALSE(z.Portas().ZarvoBloqueado.at(1));
    EXPECT_FALSE(z.Portas().Bipando);
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaFechada), 1);
}

// A forced or left-open door beeps, and a forced one keeps its reader off,
// while state 48 watches it. A sensor report that watch does not know hands
// the terminal back, through the entry configuration, to the card wait with
// the door still open; the door closes right then. The terminal stops
// beeping, takes cards at both readers again, and the next card at the
// door's reader is read.
TEST_P(Porta, ABlockedDoorClosingWhileItsTerminalWaitsForACardEndsTheBeepAndFreesItsReader)
{
    quint8 n = 0;
    for (const qint32 modo : { 0, 1 }) {
        for (const bool forcada : { true, false }) {
            ++n;
            SCOPED_TRACE(
                testing::Message() << (forcada ? "forced" : "left open") << ", mode " << modo);
            colecao.reset();
            gravadora.eventos.clear();
            exec(QStringLiteral("DELETE FROM Zarvos"));
            carregar(modo,
                { { n,
                    portaComSensor(3, 0,
                        { { QStringLiteral("AcionaBipPorta1"), true },
                            { QStringLiteral("Leitor2Habilitado"), true },
                            { QStringLiteral("Leitor2Porta"), 2 } }) } });
            CZarvo &z = zarvo(n);
            SimTerminal &t = ambiente->terminal(n);
            if (!forcada)
                apresentar(z, QStringLiteral("1001"), estEsperaAbrirPorta);
            ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
            passos(z, estEsperaFecharPortaBlq);
            ASSERT_EQ(z.EstadoAtual(), estEsperaFecharPortaBlq);
            ASSERT_TRUE(t.bipContinuo);
            EXPECT_EQ(t.leitor1Ativo, !forcada);
            // Input 3 is no door's.
            ASSERT_TRUE(ambiente->motor.entrada(n, 3, 1));
            passos(z, estEsperaCartao);
            ASSERT_EQ(z.EstadoAtual(), estEsperaCartao);
            ASSERT_EQ(z.Portas().EstadoPorta.at(1), 1);
            ASSERT_TRUE(ambiente->motor.porta(n, 1, false));
            passos(z, estEsperaCartao);
            // The terminal at rest: one visit more, nothing left to do.
            passos(z, estEsperaCartao);
            EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
            EXPECT_EQ(gravadora.contar(EventosZarvo::PortaFechada), 1);
            EXPECT_FALSE(t.bipContinuo);
            EXPECT_TRUE(t.leitor1Ativo);
            EXPECT_TRUE(t.leitor2Ativo);
            EXPECT_FALSE(z.Portas().Bipando);
            EXPECT_FALSE(z.Portas().ZarvoBloqueado.at(1));
            EXPECT_EQ(z.Portas().EstadoPorta.at(1), 0);
            ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
            passos(z, estPassouCartao, 10);
            EXPECT_EQ(z.EstadoAtual(), estPassouCartao);
            EXPECT_EQ(gravadora.contar(EventosZarvo::PassouCartao), forcada ? 1 : 2);
        }
    }
}

TEST_P(Porta, BothReadersOfOneDoorAreMarkedAndFreedTogether)
{
    carregar(0,
        { { 1,
            portaComSensor(3, 20,
                { { QStringLiteral("Leitor2Habilitado"), true },
                    { QStringLiteral("Leitor2Porta"), 1 } }) } });
    CZarvo &z = zarvo(1);
    apresentar(z, QStringLiteral("1001"), estEsperaAbrirPorta, 2);
    EXPECT_EQ(z.Leitura().Leitor, 2);
    // The wait measures from reader 1's stamp.
    const qint64 inicio = z.Portas().UltimoEvento.at(1);
    avancar(inicio + 4000 - ambiente->relogio->agoraTick);
    ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
    passo(z);
    ASSERT_EQ(z.EstadoAtual(), estEsperaFecharPorta);
    EXPECT_EQ(z.Portas().EstadoPorta.at(1), 1);
    EXPECT_EQ(z.Portas().EstadoPorta.at(2), 1);
    EXPECT_EQ(z.Portas().UltimoEvento.at(1), ambiente->relogio->agoraTick)
        << "state 44 measures the open time at reader 1";
    ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
    passos(z, estEnviaConfigEntrada);
    EXPECT_EQ(z.Portas().EstadoPorta.at(1), 0);
    EXPECT_EQ(z.Portas().EstadoPorta.at(2), 0);
    EXPECT_TRUE(z.AceitaLeitor(1));
    EXPECT_TRUE(z.AceitaLeitor(2));
    EXPECT_EQ(bilhetes(1, 11) + bilhetes(1, 10), 1);
}

// The operator's door and barrier releases from the console: the relay goes
// out, and the engine carries on from the state the release set back to the
// card wait, recording no passage: through the door watch while the
// simulated door opens and closes, and for the barrier, which marks no door,
// after its beep.
TEST_P(Porta, AReleaseFromTheConsoleOpensTheDoorWhichTheEngineWatchesUntilItCloses)
{
    exec(QStringLiteral("UPDATE Auditoria SET LibAcessoMon = ?"), { true });
    struct Caso
    {
        const char *nome;
        MetodoLiberacao metodo;
        std::vector<qint32> estados;
        std::vector<EventosZarvo> eventos;
        qint32 linha;
    };
    const Caso casos[] = {
        { "door 1", MetodoLiberacao::LiberarPorta1, { 43, 44, 45, 49, 25, 26 },
            { EventosZarvo::PortaAberta, EventosZarvo::EnviarEmail, EventosZarvo::PortaFechada },
            9 },
        { "barrier", MetodoLiberacao::LiberarCancela, { 87, 43, 25, 26 }, {}, 24 },
    };
    for (const qint32 modo : { 0, 1 }) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(testing::Message() << c.nome << ", mode " << modo);
            colecao.reset();
            gravadora.eventos.clear();
            gravadora.linhas.clear();
            exec(QStringLiteral("DELETE FROM Zarvos"));
            exec(QStringLiteral("DELETE FROM TrilhaAuditoria"));
            carregar(modo, { { 2, portaComSensor(3, 10) } });
            ambiente->terminal(2).portas[0]
                = ModeloPorta { 1, 1, ModeloPorta::Passagem::AbreEFecha, 1000, 2000 };
            CZarvo &z = zarvo(2);
            ASSERT_EQ(z.EstadoAtual(), estEsperaCartao);
            LiberacoesManuais liberacoes(*ambiente->contexto, *colecao, gravadora);
            ASSERT_TRUE(liberacoes.Executar({ c.metodo, 1, 1 }));
            std::vector<qint32> estados = passos(z, estEsperaCartao);
            estados.erase(std::unique(estados.begin(), estados.end()), estados.end());
            EXPECT_EQ(estados, c.estados);
            EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
            EXPECT_EQ(gravadora.estrada(2), c.eventos);
            ASSERT_EQ(gravadora.linhas.size(), 1u);
            EXPECT_EQ(gravadora.linhas[0].tipo, c.linha);
            EXPECT_EQ(bilhetes(2, 10), 0);
            EXPECT_EQ(
                valor(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TpEvento "
                                     "= ? AND DescAlt LIKE ?"),
                    { QStringLiteral("LIB_MONITORAMENTO"), QStringLiteral("Lib.%,Zarvo1 - MON") })
                    .toInt(),
                1);
        }
    }
}

TEST_P(Porta, TheWatchEndsCleanlyWithoutADoorAndASilentTerminalIsConfiguredAgain)
{
    carregar(0, { { 1, portaComSensor(3, 20) } });
    CZarvo &z = zarvo(1);
    // No watched door: back to the entry configuration, with the reason.
    z.Portas().PortaAcionadaATM = 0;
    z.setEstadoAtual(estEsperaFecharPorta);
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_EQ(gravadora.linhasDebug(QStringLiteral(
                  "(EsperaFecharPorta) (Zarvo: 1) Não tem porta ativa no momento! Volta para o "
                  "estado de configuração de entrada")),
        1);
    // A direct release without a watched door ends with its activation time.
    ASSERT_TRUE(z.setLiberarDireto(QStringLiteral("True")));
    z.Portas().TempoLiberarDireto = ambiente->relogio->agoraTick;
    z.Leitura().tipoEntrada = 2;
    z.setEstadoAtual(estEsperaAbrirPorta);
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEsperaAbrirPorta);
    avancar(4000);
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_FALSE(z.LiberarDiretoAtivo());

    // A terminal that stops answering while a blocked door waits: at once, or
    // after 15 s for a biometric one.
    for (const bool biometrico : { true, false }) {
        SCOPED_TRACE(biometrico ? "biometric" : "plain");
        gravadora.debug.clear();
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.UsaBiometria = biometrico; });
        z.Portas().PortaAcionadaATM = 1;
        z.Portas().Bipando = false;
        z.setEstadoAtual(estEsperaFecharPortaBlq);
        ambiente->terminal(1).falhas.silencio = true;
        passo(z);
        if (biometrico) {
            EXPECT_EQ(z.EstadoAtual(), estEsperaFecharPortaBlq);
            avancar(16000);
            passo(z);
        }
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
        EXPECT_EQ(gravadora.linhasDebug(QStringLiteral(
                      "(EsperaFecharPortaBlq) (Zarvo: 1) ERRO: Zarvo parou de responder")),
            1);
        ambiente->terminal(1).falhas.silencio = false;
    }

    // A queued turn means nothing to a door: it is dropped, and the door's
    // closing behind it is seen.
    for (const qint32 estado : { estEsperaAbrirPorta, estEsperaFecharPorta }) {
        SCOPED_TRACE("state " + std::to_string(estado));
        z.Portas().PortaAcionadaATM = 1;
        z.Leitura().Leitor = 1;
        z.Portas().UltimoEvento.at(1) = ambiente->relogio->agoraTick;
        z.setEstadoAtual(estado);
        for (const auto &[tipo, nivel] :
            { std::pair { 6, 66 }, std::pair { 8, z.Configuracao().NivelSensorFechado() } }) {
            auto e = std::make_shared<CEvento>();
            e->TipoEvento = tipo;
            e->SentidoCartao = nivel;
            z.InserirNaFila(e);
        }
        passo(z);
        EXPECT_EQ(z.ExisteElementoNaFila(), 1);
        EXPECT_EQ(z.EstadoAtual(), estado);
        passo(z);
        EXPECT_EQ(z.ExisteElementoNaFila(), 0);
        EXPECT_EQ(z.EstadoAtual(),
            estado == estEsperaFecharPorta ? estDesativaBipInfinitoEsperaFecharPorta
                                           : estEsperaAbrirPorta);
    }

    // The closed door's reset: a two-housing terminal with a housing change
    // goes to the housing alarm's end, the others pause.
    for (const bool acesso2 : { false, true }) {
        z.Modelo().ZarvoAcesso2 = acesso2;
        z.Modelo().TamperAlterado = 1;
        z.Leitura().Leitor = 1;
        z.setEstadoAtual(estDefineEstadosFechouAPorta);
        ambiente->relogio->pausas.clear();
        passo(z);
        EXPECT_EQ(
            z.EstadoAtual(), acesso2 ? EstDesativaSinalizacaoZarvoAberto : estEnviaConfigEntrada);
        EXPECT_EQ(
            ambiente->relogio->pausas, acesso2 ? std::vector<int> {} : std::vector<int> { 350 });
    }
}

// A card let through a door that stands open is on record at once; the door
// may close before its holder is through and open again while that card's
// release holds (relay time 5 s and a second and a half). Such an opening is
// the card's, watched like any other; one later than that, or after a card
// let through the door while it was closed, is forced. Each closing is
// reported once, and every card is recorded once.
TEST_P(Porta, ADoorOpeningAgainWhileTheReleaseOfACardLetThroughTheOpenDoorHoldsIsNotForced)
{
    struct Caso
    {
        const char *nome;
        bool portaAbertaNaLiberacao; // the second card comes while the door stands open
        qint64 reabreMs; // after the second card's release
        bool arrombada;
    };
    const Caso casos[] = {
        { "at the end of the release", true, 6500, false },
        { "after the release", true, 6501, true },
        { "after a card let through the closed door", false, 6500, true },
    };
    for (const qint32 modo : { 0, 1 }) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.nome) + ", mode " + std::to_string(modo));
            colecao.reset();
            exec(QStringLiteral("DELETE FROM Zarvos"));
            exec(QStringLiteral("DELETE FROM Bilhetes"));
            carregar(modo, { { 1, portaComSensor(5, 30) } });
            CZarvo &z = zarvo(1);
            // Ana's first card opens the door.
            apresentar(z, QStringLiteral("1001"), estEsperaAbrirPorta);
            ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
            passos(z, estEsperaFecharPorta);
            ASSERT_EQ(z.EstadoAtual(), estEsperaFecharPorta);
            if (!c.portaAbertaNaLiberacao) {
                ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
                passos(z, estEsperaCartao);
            }
            // Her second card.
            ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
            passos(z, c.portaAbertaNaLiberacao ? estEsperaFecharPorta : estEsperaAbrirPorta);
            const qint64 liberacao = z.Portas().UltimoEvento.at(1);
            if (!c.portaAbertaNaLiberacao) {
                ASSERT_EQ(z.EstadoAtual(), estEsperaAbrirPorta);
                ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
                passos(z, estEsperaFecharPorta);
            }
            ASSERT_EQ(z.EstadoAtual(), estEsperaFecharPorta);
            EXPECT_EQ(gravadora.contar(EventosZarvo::GravaBilhete), 2);
            // The trace tells a row stored at the release from one stored
            // at an opening: no door event does.
            EXPECT_EQ(gravadora.linhasDebug(QStringLiteral(
                          "(ValidaAcesso) (Zarvo: 1) door 1 open already: the passage of [Ana] is "
                          "stored at its release")),
                c.portaAbertaNaLiberacao ? 1 : 0);
            // The door closes; the terminal waits for a card again.
            ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
            passos(z, estEsperaCartao);
            ASSERT_EQ(z.EstadoAtual(), estEsperaCartao);
            ASSERT_LT(ambiente->relogio->agoraTick - liberacao, c.reabreMs);
            avancar(liberacao + c.reabreMs - ambiente->relogio->agoraTick);
            ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
            passo(z);
            EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), c.arrombada ? 1 : 0);
            EXPECT_EQ(z.Portas().ZarvoBloqueado.at(1), c.arrombada);
            if (!c.arrombada) {
                EXPECT_EQ(z.EstadoAtual(), estEsperaFecharPorta);
                EXPECT_EQ(gravadora.contar(EventosZarvo::PortaAberta), 2);
                EXPECT_EQ(gravadora.linhasDebug(
                              QStringLiteral("(EsperaCartao) (Zarvo: 1) Porta 1 aberta")),
                    1);
                EXPECT_EQ(z.Portas().UltimoEvento.at(1), ambiente->relogio->agoraTick)
                    << "the open time runs from the opening";
            }
            ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
            passos(z, estEnviaConfigEntrada);
            passos(z, estEsperaCartao);
            EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
            // One report for each closing: the door closed twice, or three
            // times when it closed before the second card as well.
            EXPECT_EQ(
                gravadora.contar(EventosZarvo::PortaFechada), c.portaAbertaNaLiberacao ? 2 : 3);
            EXPECT_EQ(gravadora.contar(EventosZarvo::GravaBilhete), 2);
            EXPECT_EQ(bilhetes(1, 10), 2);
            EXPECT_EQ(z.Portas().EstadoPorta.at(1), 0);
            EXPECT_FALSE(z.Portas().ZarvoBloqueado.at(1));
            EXPECT_TRUE(z.AceitaLeitor(1));
            EXPECT_TRUE(gravadora.falhas.isEmpty());
        }
    }
}

PORTARIS_AMBOS_MOTORES(Porta);

// --- the card urn and the turnstile -----------------------------------------

class Catraca : public Porta
{
protected:
    // A card collector with an urn: reader 2 leads out, its visitor's card
    // falls into the urn.
    void coletor(qint32 modo)
    {
        // A fingerprint terminal the card's user must leave.
        inserirZarvo(9,
            porta({ { QStringLiteral("ZarvoInativo"), true },
                { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), 1 } }));
        carregar(modo,
            { { 1,
                { { QStringLiteral("ColetorUrna"), true },
                    { QStringLiteral("Leitor2Porta"), 1 } } } });
        // Eva came in: she may leave.
        exec(QStringLiteral("UPDATE Visitas SET PassouCartao = 1"));
        exec(QStringLiteral("UPDATE Visitantes SET IgnorarRota = ?"), { true });
    }
    void catraca(qint32 modo, const QVariantMap &mudar = {})
    {
        QVariantMap c { { QStringLiteral("Catraca"), true },
            { QStringLiteral("Leitor2Habilitado"), true }, { QStringLiteral("Leitor2Porta"), 1 } };
        c.insert(mudar);
        carregar(modo, { { 1, c } });
    }
    // A control command of the simulator.
    bool simular(const QString &linha)
    {
        return SimControle(ambiente->motor).executar(linha) == QLatin1String("OK");
    }
    static std::shared_ptr<IPessoaOnline> pessoaDoLeitorDe(const CZarvo &z, quint8 leitor)
    {
        return std::dynamic_pointer_cast<IPessoaOnline>(z.Leitura().Pessoa.at(leitor));
    }
    QVariant donoDoCartao(const QString &cartao)
    {
        return valor(
            QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE CodigoDeBarras = ?"), { cartao });
    }
    int remocoes(const QString &cartao)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster WHERE Usuario = ? AND "
                                    "Acao = 1"),
            { cartao })
            .toInt();
    }
    int bilhetesDe(qint32 pessoa)
    {
        return valor(
            QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { pessoa })
            .toInt();
    }
    // The terminal waiting for the turn of the person of `cartao` at reader
    // `leitor`, whose access began with entry type `tipoEntrada`.
    void esperarGiro(CZarvo &z, const QString &cartao, quint8 leitor, qint32 tipoEntrada)
    {
        z.Leitura().Pessoa = {};
        const std::shared_ptr<IPessoaOnline> p = identificar(z, cartao);
        // Where the decision lets the person go.
        p->setOrigem(leitor == 1 ? z.Configuracao().Leitor1Local : z.Configuracao().Leitor2Local);
        p->setDestino(qint16(
            leitor == 1 ? z.Configuracao().Leitor1AcessoA : z.Configuracao().Leitor2AcessoA));
        z.Leitura().Pessoa.at(leitor) = p;
        z.Leitura().Leitor = leitor;
        z.Leitura().TipoEntradaUrna = tipoEntrada;
        z.Linha().AguardaTicketGiroTCP = true;
        z.setEstadoAtual(estEsperaGiroCatraca);
        gravadora.eventos.clear();
    }
};

TEST_P(Catraca, AVisitorsCardFallingIntoTheUrnIsFreedAndThePassageRecorded)
{
    for (const qint32 modo : { 0, 1 }) {
        SCOPED_TRACE("mode " + std::to_string(modo));
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        exec(QStringLiteral("DELETE FROM TemplatesHamster"));
        exec(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = ? WHERE CodigoDeBarras = ?"),
            { Eva, QStringLiteral("1005") });
        coletor(modo);
        CZarvo &z = zarvo(1);
        ASSERT_TRUE(z.Configuracao().ColetorUrna);
        ASSERT_TRUE(simular(QStringLiteral("urn 1 fall 1900")));
        apresentar(z, QStringLiteral("1005"), estAguardaConfirmacaoUrna, 2);
        const qint64 rele = z.Portas().UltimoEvento.at(2);
        avancar(rele + 1900 - ambiente->relogio->agoraTick);
        const size_t antes = ambiente->comandosRecebidos(1).size();
        passo(z);
        EXPECT_EQ(z.EstadoAtual(), estBipCurtoUrna);
        EXPECT_EQ(comandosDesde(1, antes).back(), 7) << "relay 2 off";
        EXPECT_TRUE(donoDoCartao(QStringLiteral("1005")).isNull());
        EXPECT_EQ(remocoes(QStringLiteral("1005")), 1);
        EXPECT_EQ(gravadora.linhasDebug(QStringLiteral(
                      "(AguardaConfirmacaoUrna) (Zarvo: 1) ACESSO_LIB: Cartão caiu na urna")),
            1);
        EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado), 1);
        passos(z, estEsperaCartao);
        EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
        EXPECT_EQ(bilhetesDe(Eva), 1);
        EXPECT_TRUE(gravadora.falhas.isEmpty());
        exec(QStringLiteral("DELETE FROM Bilhetes"));
    }
}

TEST_P(Catraca, ACardThatDoesNotFallIsRefusedAndAFullUrnOnlyAsksToBeEmptied)
{
    coletor(0);
    CZarvo &z = zarvo(1);
    apresentar(z, QStringLiteral("1005"), estAguardaConfirmacaoUrna, 2);
    const qint64 rele = z.Portas().UltimoEvento.at(2);
    avancar(rele + 2000 - ambiente->relogio->agoraTick);
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estAguardaConfirmacaoUrna) << "2.0 s are not more than 2 s";
    avancar(1);
    passo(z);
    EXPECT_EQ(gravadora.negados(1), (std::vector<qint32> { 19 }));
    EXPECT_EQ(gravadora.linhasDebug(
                  QStringLiteral("(AguardaConfirmacaoUrna) (Zarvo: 1) ACESSO_NEG: Cartão não caiu "
                                 "na urna. Cartão: [1005]")),
        1);
    EXPECT_EQ(z.EstadoAtual(), estEnviaBipLongoAcessoNegado);
    EXPECT_EQ(donoDoCartao(QStringLiteral("1005")).toInt(), Eva);
    passos(z, estEsperaCartao);

    gravadora.eventos.clear();
    ASSERT_TRUE(simular(QStringLiteral("urn 1 full 300")));
    apresentar(z, QStringLiteral("1005"), estAguardaConfirmacaoUrna, 2);
    passos(z, estHabilitaLeitores);
    EXPECT_EQ(gravadora.contar(EventosZarvo::UrnaCheia), 1);
    EXPECT_TRUE(gravadora.negados(1).empty());
    EXPECT_EQ(mensagens(1).constLast().left(10), QStringLiteral("Urna cheia"));
    EXPECT_TRUE(mensagens(1).constLast().mid(16).startsWith(QStringLiteral("Esvazie a urna!")));
    EXPECT_EQ(gravadora.linhasDebug(QStringLiteral("(AguardaConfirmacaoUrna) (Zarvo: 1) Urna de "
                                                   "cartões cheia! Necessário esvaziar a urna. ")),
        1);
    EXPECT_EQ(donoDoCartao(QStringLiteral("1005")).toInt(), Eva);
}

// A two-reader turnstile takes the direction from where the person was last
// recorded: at one of its sides the card is allowed and the turn decides the
// way; a person recorded nowhere near it has no way through it. One reader
// alone tells the way from the card read.
TEST_P(Catraca, ACardAtTheTurnstileIsDecidedReleasedAndRecordedWhenItTurns)
{
    struct Caso
    {
        const char *nome;
        bool doisLeitores;
        std::optional<qint32> ultimoLocal;
        bool liberado;
    };
    const Caso casos[] = {
        { "one reader, no record", false, std::nullopt, true },
        { "two readers, last at reader 1's side", true, L1, true },
        { "two readers, last at the far side", true, A1, true },
        { "two readers, no record", true, std::nullopt, false },
    };
    const QString semZona = QStringLiteral("ACESSO_NEG: Não foi possível encontrar uma zona de "
                                           "tempo que libere o acesso para esse local.");
    for (const Caso &c : casos)
        for (const qint32 modo : { 0, 1 }) {
            SCOPED_TRACE(std::string(c.nome) + ", mode " + std::to_string(modo));
            colecao.reset();
            gravadora.debug.clear();
            exec(QStringLiteral("DELETE FROM Zarvos"));
            exec(QStringLiteral("DELETE FROM Bilhetes"));
            catraca(modo, { { QStringLiteral("Leitor2Habilitado"), c.doisLeitores } });
            if (c.ultimoLocal)
                exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                                    "DataHora, Ordem) VALUES (?, ?, ?, ?, ?, ?)"),
                    { Ana, *c.ultimoLocal, 10, 1, ambiente->relogio->dataHora.addSecs(-3600), 1 });
            const int antes = bilhetesDe(Ana);
            CZarvo &z = zarvo(1);
            if (c.liberado) {
                ASSERT_TRUE(simular(QStringLiteral("turnstile 1 next 66 1000")));
            }
            ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
            std::vector<qint32> estados = passos(z, estEsperaCartao);
            if (!c.liberado) {
                EXPECT_EQ(gravadora.estrada(1),
                    (std::vector<EventosZarvo> {
                        EventosZarvo::PassouCartao, EventosZarvo::AcessoNegado }));
                EXPECT_EQ(gravadora.linhasDebug(semZona), 1)
                    << gravadora.debug.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(bilhetesDe(Ana), antes);
                continue;
            }
            estados.erase(std::unique(estados.begin(), estados.end()), estados.end());
            EXPECT_EQ(
                estados, (std::vector<qint32> { 27, 28, 29, 34, 33, 37, 38, 39, 40, 54, 25, 26 }))
                << gravadora.debug.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(gravadora.estrada(1),
                (std::vector<EventosZarvo> { EventosZarvo::PassouCartao,
                    EventosZarvo::AcessoLiberado, EventosZarvo::GirouCatraca,
                    EventosZarvo::GravaBilhete, EventosZarvo::EnviarEmail }));
            EXPECT_EQ(bilhetesDe(Ana), antes + 1);
            EXPECT_EQ(gravadora.linhasDebug(semZona), 0);
            EXPECT_TRUE(gravadora.falhas.isEmpty());
        }
}

// Two cards read at the turnstile one right after the other: the second
// reaches the monitor while the turn of the first is awaited (in modes 0 and
// 1 that wait reads the terminal's events itself). It is kept and decided
// once the turn is recorded.
TEST_P(Catraca, ACardReadWhileTheTurnIsAwaitedIsDecidedAfterTheTurn)
{
    for (const qint32 modo : { 0, 1 }) {
        SCOPED_TRACE("mode " + std::to_string(modo));
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        catraca(modo, { { QStringLiteral("Leitor2Habilitado"), false } });
        CZarvo &z = zarvo(1);
        ASSERT_TRUE(simular(QStringLiteral("turnstile 1 next 66 1000")));
        // Ana's card, then Caio's, whose person is blocked.
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1003"), 1));
        passos(z, estEsperaCartao);
        passos(z, estEsperaCartao, 400);
        EXPECT_EQ(gravadora.estrada(1),
            (std::vector<EventosZarvo> { EventosZarvo::PassouCartao, EventosZarvo::AcessoLiberado,
                EventosZarvo::GirouCatraca, EventosZarvo::GravaBilhete, EventosZarvo::EnviarEmail,
                EventosZarvo::PassouCartao, EventosZarvo::AcessoNegado }))
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(gravadora.negados(1), (std::vector<qint32> { 11 }));
        EXPECT_EQ(bilhetesDe(Ana), 1);
        gravadora.eventos.clear();
    }
}

TEST_P(Catraca, ATurnIsRecordedWithItsTimeAndAMissedTurnWithdrawsThePendingPassage)
{
    exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { true });
    for (const qint32 modo : { 0, 1 }) {
        SCOPED_TRACE("mode " + std::to_string(modo));
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        catraca(modo);
        CZarvo &z = zarvo(1);
        const auto pendente = [&] {
            exec(QStringLiteral("INSERT INTO BilhetesTemp (COD_PESSOA, COD_LOCAL, NumZarvo, "
                                "DataHora) VALUES (?, ?, ?, ?)"),
                { Ana, A1, 1, ambiente->relogio->dataHora });
        };
        pendente();
        esperarGiro(z, QStringLiteral("1001"), 1, 2);
        const QDateTime giro = ambiente->terminal(1).relogio(ambiente->motor.agora());
        ASSERT_TRUE(ambiente->motor.girar(1, true, 66));
        passos(z, estEsperaCartao);
        EXPECT_EQ(gravadora.estrada(1),
            (std::vector<EventosZarvo> { EventosZarvo::GirouCatraca, EventosZarvo::GravaBilhete,
                EventosZarvo::EnviarEmail }));
        ASSERT_EQ(bilhetesDe(Ana), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT DataHora FROM Bilhetes")).toDateTime(),
            QDateTime(giro.date(),
                QTime(giro.time().hour(), giro.time().minute(), giro.time().second())));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp")).toInt(), 0);
        EXPECT_EQ(gravadora.linhasDebug(QStringLiteral(
                      "(EsperaGiroCatraca) (Zarvo: 1) Giro na catraca. Sentido: [1] Origem pessoa: "
                      "[%1] Destino pessoa: [%2]")
                                            .arg(L1)
                                            .arg(A1)),
            1)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(gravadora.falhas.isEmpty());

        // Nobody passes: no record, the pending passage withdrawn.
        pendente();
        esperarGiro(z, QStringLiteral("1001"), 1, 2);
        ASSERT_TRUE(ambiente->motor.girar(1, false, 66));
        passos(z, estEsperaCartao);
        EXPECT_EQ(
            gravadora.estrada(1), (std::vector<EventosZarvo> { EventosZarvo::NaoGirouCatraca }));
        EXPECT_EQ(gravadora.linhasDebug(
                      QStringLiteral("(EsperaGiroCatraca) (Zarvo: 1) Não houve o giro na catraca")),
            1);
        EXPECT_EQ(bilhetesDe(Ana), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp")).toInt(), 0);
        gravadora.debug.clear();
    }
}

TEST_P(Catraca, AVisitorsVisitIsMarkedByTheTurnDirectionAndTheMounting)
{
    catraca(0);
    CZarvo &z = zarvo(1);
    struct Caso
    {
        bool invertida;
        quint8 sentido;
        int passou;
    };
    for (const Caso c : { Caso { false, 66, 1 }, Caso { false, 1, 0 }, Caso { true, 66, 0 },
             Caso { true, 1, 1 } }) {
        SCOPED_TRACE(QStringLiteral("inverted %1, direction %2")
                         .arg(c.invertida)
                         .arg(c.sentido)
                         .toStdString());
        exec(QStringLiteral("UPDATE Visitas SET PassouCartao = 0"));
        ajustarConfiguracao(
            z, [&](ConfiguracaoZarvo &conf) { conf.CatracaInvertida = c.invertida; });
        esperarGiro(z, QStringLiteral("1005"), 1, 1);
        ASSERT_TRUE(ambiente->motor.girar(1, true, c.sentido));
        passo(z);
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
        EXPECT_EQ(gravadora.contar(EventosZarvo::GravaBilhete), 1);
        EXPECT_EQ(visitaPassou(), c.passou);
        EXPECT_EQ(visitaAntiga(), 0);
    }
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.CatracaInvertida = false; });

    // A finger is identified at reader 1's side, whatever reader took it.
    esperarGiro(z, QStringLiteral("1001"), 2, 3);
    z.Biometria().IdentificacaoBio = true;
    ASSERT_TRUE(ambiente->motor.girar(1, true, 66));
    const auto p = pessoaDoLeitorDe(z, 2);
    passo(z);
    EXPECT_EQ(p->Origem(), L1);
    EXPECT_EQ(p->Destino(), A1);
    EXPECT_FALSE(z.Biometria().IdentificacaoBio);

    // A turn with no reader and nobody at either: reported, not recorded.
    z.Leitura().Pessoa = {};
    z.Leitura().Leitor = 0;
    z.Leitura().TipoEntradaUrna = 0;
    z.Leitura().setCartao(NumeroDecimal(0));
    z.setEstadoAtual(estEsperaGiroCatraca);
    gravadora.eventos.clear();
    ASSERT_TRUE(ambiente->motor.girar(1, true, 66));
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_EQ(gravadora.contar(EventosZarvo::GirouCatraca), 1);
    EXPECT_EQ(gravadora.contar(EventosZarvo::GravaBilhete), 0);

    // After the operator's release a turn and a missed turn record and say nothing.
    for (const bool girou : { true, false }) {
        esperarGiro(z, QStringLiteral("1001"), 1, 2);
        ASSERT_TRUE(z.setLiberarDireto(QStringLiteral("True")));
        z.Portas().PortaAcionadaATM = 1;
        ASSERT_TRUE(ambiente->motor.girar(1, girou, 66));
        passo(z);
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
        EXPECT_FALSE(z.LiberarDiretoAtivo());
        EXPECT_TRUE(gravadora.estrada(1).empty());
    }
}

TEST_P(Catraca, TheTurnSetsOriginAndDestinationWhereTheDecisionLeftThemOpen)
{
    // Ana passes without anti-passback, as the employees' rule at an urn wants.
    exec(QStringLiteral("UPDATE Funcionarios SET IgnorarAntiPassback = ?"), { true });
    catraca(0);
    CZarvo &z = zarvo(1);
    struct Caso
    {
        const char *nome;
        bool invertida, balcao, urna;
        quint8 leitor, sentido;
        qint16 destino; // as the decision left it
        qint32 origemEsperada, destinoEsperado;
    };
    const qint32 l1 = z.Configuracao().Leitor1Local, a1 = z.Configuracao().Leitor1AcessoA;
    const qint32 l2 = z.Configuracao().Leitor2Local, a2 = z.Configuracao().Leitor2AcessoA;
    for (const Caso c : {
             Caso { "decided", false, false, false, 2, 66, qint16(l1), a2, l1 },
             Caso { "open, reader 2 in use, forward", false, false, false, 2, 66, -2, l1, a1 },
             Caso { "open, reader 2 in use, back", false, false, false, 2, 1, -2, l2, a2 },
             Caso { "open, inverted two-way counter", true, true, false, 2, 1, -2, l2, a2 },
             Caso { "open, inverted, back", true, false, false, 1, 1, -2, l1, a1 },
             Caso { "open, inverted, forward", true, false, false, 1, 66, -2, a1, l1 },
             Caso { "employee at a turnstile with an urn", false, false, true, 2, 66, qint16(l1),
                 l1, a1 },
         }) {
        SCOPED_TRACE(c.nome);
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
            conf.CatracaInvertida = c.invertida;
            conf.BalcaoBidirecional = c.balcao;
            conf.CatracaUrna = c.urna;
        });
        z.Modelo().TipoLeitor = c.urna ? 1 : 0;
        esperarGiro(z, QStringLiteral("1001"), c.leitor, c.leitor == 1 ? 2 : 3);
        const auto p = pessoaDoLeitorDe(z, c.leitor);
        p->setOrigem(c.leitor == 1 ? l1 : l2);
        p->setDestino(c.destino);
        ASSERT_TRUE(ambiente->motor.girar(1, true, c.sentido));
        passo(z);
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
        if (c.destino != -2 && !c.urna) {
            EXPECT_EQ(p->Origem(), l2);
            EXPECT_EQ(p->Destino(), c.destino);
            continue;
        }
        EXPECT_EQ(p->Origem(), c.origemEsperada);
        EXPECT_EQ(p->Destino(), c.destinoEsperado);
    }
}

TEST_P(Catraca, AVisitorLeavingThroughReaderTwoToTheOutsideHasLeftTheVisit)
{
    catraca(0);
    CZarvo &z = zarvo(1);
    exec(QStringLiteral("UPDATE Visitas SET PassouCartao = 1"));
    esperarGiro(z, QStringLiteral("1005"), 2, 3);
    pessoaDoLeitorDe(z, 2)->setDestino(-1);
    ASSERT_TRUE(ambiente->motor.girar(1, true, 66));
    passo(z);
    EXPECT_EQ(visitaPassou(), 0);
    EXPECT_EQ(visitaAntiga(), 1);
    // The short beep of state 55 goes back to the card wait.
    const size_t antes = ambiente->comandosRecebidos(1).size();
    z.setEstadoAtual(estBipCurtoLiberaCatraca);
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    EXPECT_EQ(comandosDesde(1, antes), (std::vector<quint8> { 8 }));
}

TEST_P(Catraca, TheManualTourniquetReleaseDrivesBothRelaysTheBeepAndTheLedThenWaitsForTheTurn)
{
    for (const qint32 modo : { 0, 1 }) {
        SCOPED_TRACE("mode " + std::to_string(modo));
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        carregar(modo, { { 1, { { QStringLiteral("Torniquete"), true } } } });
        CZarvo &z = zarvo(1);
        const size_t antes = ambiente->comandosRecebidos(1).size();
        z.setEstadoAtual(EstLiberaTorniqueteManualRele1);
        z.setProximoEstadoTCPOK(EstLiberaTorniqueteManualRele1);
        passos(z, estEsperaGiroCatraca);
        EXPECT_EQ(z.EstadoAtual(), estEsperaGiroCatraca);
        EXPECT_EQ(comandosDesde(1, antes), (std::vector<quint8> { 1, 2, 8, 14 }));
        EXPECT_TRUE(z.Linha().AguardaTicketGiroTCP);
        // A command that does not go out is repeated until the limit.
        ambiente->terminal(1).falhas.recusarComandos.insert(2);
        z.setEstadoAtual(EstLiberaTorniqueteManualRele2);
        passos(z, estEnviaConfiguracao);
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
        ambiente->terminal(1).falhas.recusarComandos.clear();
    }
}

TEST_P(Catraca, TheGreenLedLeadsToTheDoorTheTurnOrTheMessageWait)
{
    carregar(0, { { 1, portaComSensor(3, 20) } });
    CZarvo &z = zarvo(1);
    struct Caso
    {
        bool torniquete;
        quint8 aberta1, aberta2;
        qint32 seguinte;
    };
    for (const Caso c : { Caso { false, 20, 0, estEsperaAbrirPorta },
             Caso { true, 20, 0, estDefineEstadosValidaAcesso },
             Caso { false, 0, 0, estEsperaParaMsgLiberadoValidaAcesso } }) {
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
            conf.IsTorniquete = c.torniquete;
            conf.TempoPorta1Aberta = c.aberta1;
            conf.TempoPorta2Aberta = c.aberta2;
        });
        z.setEstadoAtual(EstadoLigaLedVerdeZarvo2);
        passo(z);
        EXPECT_EQ(z.EstadoAtual(), c.seguinte);
    }
    EXPECT_EQ(z.Portas().UltimoEvento.at(1), ambiente->relogio->agoraTick);

    // Eleven LED commands refused: one time-out counted, the retry line.
    ambiente->terminal(1).falhas.recusarComandos.insert(14);
    z.Linha().NumTimeOuts = 0;
    z.setEstadoAtual(EstadoLigaLedVerdeZarvo2);
    for (int i = 0; i < 11; ++i)
        passo(z);
    EXPECT_EQ(z.EstadoAtual(), EstadoLigaLedVerdeZarvo2);
    EXPECT_EQ(z.Linha().NumTimeOuts, 1);
    EXPECT_EQ(z.Linha().TentativasNenhumDado, 0);
    EXPECT_EQ(gravadora.linhasDebug(QStringLiteral("(EnviaConfigZarvo2) (Zarvo: 1) RETRY: Não "
                                                   "conseguiu enviar o relógio. Timeout: 1")),
        1);
    // The collector's LED before the urn's beep gives up after eleven.
    z.Linha().TentativasNenhumDado = 0;
    for (int i = 0; i < 11; ++i) {
        z.setEstadoAtual(EstLedVerdeAntesBipUrna);
        passo(z);
    }
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
    ambiente->terminal(1).falhas.recusarComandos.clear();
    z.setEstadoAtual(EstLedVerdeAntesBipUrna);
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estBipCurtoUrna);

    // The time guard after a release: two seconds alone, then a restart.
    z.Linha().DataHoraEspera = ambiente->relogio->agoraTick;
    z.setEstadoAtual(EstEsperaAposLiberacao);
    avancar(2999);
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), EstEsperaAposLiberacao);
    avancar(1);
    passo(z);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
}

PORTARIS_AMBOS_MOTORES(Catraca);

// The door over the event library: the simulator program on a real socket,
// its door walking on real time, the engine on its timer.
class PortaEventos : public Acesso
{
protected:
    void TearDown() override
    {
        parar();
        Acesso::TearDown();
    }
    void parar()
    {
        if (colecao)
            colecao->EncerraPolling();
        colecao.reset();
        if (ambiente)
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
        sim.reset();
    }
    // Terminal 1 with these columns on the simulator program with this setup,
    // polled over the event library on real time until it waits for a card.
    // A test may start again with another terminal: the one before is gone.
    void iniciar(const QString &setup, const QVariantMap &colunas)
    {
        parar();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        sim = std::make_unique<SimProcesso>();
        ASSERT_TRUE(
            prepararSimuladorModo2(*ambiente->contexto, conexao(), *sim, terminalTcp(setup)));
        QVariantMap c = colunas;
        c.insert(QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1"));
        inserirZarvo(1, porta(c));
        identificacao();
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        ASSERT_TRUE(chegou(zarvo(1), estEsperaCartao));
        gravadora.eventos.clear();
        gravadora.debug.clear();
    }
    // Until the event was raised and the terminal waits for a card again.
    bool ate(EventosZarvo evento)
    {
        return esperar(
            [&] {
                return gravadora.contar(evento) == 1 && zarvo(1).EstadoAtual() == estEsperaCartao;
            },
            30000);
    }
    // Door 1 with a sensor nobody opens, reader 2 on door 2 without one:
    // Ana's card at reader 1 is released and the door waits to open.
    void portaEsperandoAbrir()
    {
        iniciar(QStringLiteral("walk 1 1 never"),
            { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("TempoPorta1"), 3 },
                { QStringLiteral("TempoPorta1Aberta"), 30 },
                { QStringLiteral("Leitor2Habilitado"), true },
                { QStringLiteral("Leitor2Porta"), 2 } });
        if (HasFatalFailure())
            return;
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(zarvo(1), estEsperaAbrirPorta));
    }
    std::unique_ptr<SimProcesso> sim;
};

TEST_P(PortaEventos, AWalkingDoorIsRecordedWhenItOpensAndWatchedUntilItCloses)
{
    iniciar(QStringLiteral("walk 1 1 open 3000 close 1500"),
        { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("TempoPorta1"), 3 },
            { QStringLiteral("TempoPorta1Aberta"), 30 } });
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(ate(EventosZarvo::PortaFechada))
        << zarvo(1).EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gravadora.estrada(1),
        (std::vector<EventosZarvo> { EventosZarvo::PassouCartao, EventosZarvo::AcessoLiberado,
            EventosZarvo::PortaAberta, EventosZarvo::GravaBilhete, EventosZarvo::EnviarEmail,
            EventosZarvo::PortaFechada }));
    EXPECT_EQ(bilhetes(1, 10), 1);
}

TEST_P(PortaEventos, TheLinkIsKeptAliveWhileAnOpenDoorIsWatched)
{
    iniciar(QStringLiteral("walk 1 1 open 500 stay"),
        { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("TempoPorta1"), 3 },
            { QStringLiteral("TempoPorta1Aberta"), 60 } });
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(z.Modelo().VersaoFwOKparaPingTCP);
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estEsperaFecharPorta));
    // The next keep-alive ping goes out from the watch, which goes on after
    // the terminal took it.
    const qint64 ping = z.Linha().dwTickPingTCP;
    ASSERT_TRUE(esperar([&] { return z.Linha().dwTickPingTCP != ping; }, 30000));
    ASSERT_TRUE(chegou(z, estEsperaFecharPorta));
    EXPECT_EQ(z.Linha().NumTimeOutsPingTCP, 0);
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaEsquecidaAberta), 0);
    EXPECT_EQ(bilhetes(1, 10), 1);
}

TEST_P(PortaEventos, ATurnReportedByTicketIsRecorded)
{
    iniciar(QStringLiteral("turnstile 1 auto 66 1000"), { { QStringLiteral("Catraca"), true } });
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(ate(EventosZarvo::GravaBilhete))
        << zarvo(1).EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gravadora.estrada(1),
        (std::vector<EventosZarvo> { EventosZarvo::PassouCartao, EventosZarvo::AcessoLiberado,
            EventosZarvo::GirouCatraca, EventosZarvo::GravaBilhete, EventosZarvo::EnviarEmail }));
    EXPECT_EQ(bilhetes(1, 10), 1);
}

// Another station holds the database (a long save, a purge) while people pass
// the turnstile: the turnstile keeps turning, every passage and its events
// are kept at this station, and once the database is free they are stored
// once each, in the order of the passages. The engine's connection waits a
// minute for a lock here: a writer that waited for it would hold the
// terminals that long per row.
TEST_P(PortaEventos, PassagesWhileAnotherStationHoldsTheDatabaseAreKeptAndStoredOnceInOrder)
{
    platform::database::ParametrosConexao parametros = m_banco->parametros();
    parametros.esperaBloqueioMs = 60000;
    conexao().fechar();
    ASSERT_TRUE(conexao().abrir(parametros).ok());
    // Every event of the road is one the site stores.
    for (modGlobal::TipoEvento &tipo : ambiente->contexto->TiposEventos)
        tipo.Gravar = true;
    iniciar(QStringLiteral("turnstile 1 auto 66 1000"), { { QStringLiteral("Catraca"), true } });
    const auto passar = [&](int vez) {
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(esperar(
            [&] {
                return gravadora.contar(EventosZarvo::GravaBilhete) == vez
                    && zarvo(1).EstadoAtual() == estEsperaCartao;
            },
            30000))
            << vez << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    };
    const auto eventos = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Eventos")).toInt();
    };
    const int eventosAntes = eventos();
    passar(1);
    const int eventosPorPassagem = eventos() - eventosAntes;
    ASSERT_GT(eventosPorPassagem, 0);
    ASSERT_EQ(bilhetes(1, 10), 1);

    platform::database::Conexao outra;
    ASSERT_TRUE(outra.abrir(m_banco->parametros()).ok());
    ASSERT_TRUE(outra.iniciarTransacao().ok());
    ASSERT_TRUE(
        outra
            .executar(postgres() ? QStringLiteral("LOCK TABLE Bilhetes, Eventos IN SHARE MODE")
                                 : QStringLiteral("UPDATE Bilhetes SET Ordem = Ordem WHERE 1 = 0"))
            .ok());
    for (int vez = 2; vez <= 4; ++vez)
        passar(vez);
    GravadorRegistros &gravador = ambiente->contexto->Gravador();
    EXPECT_EQ(bilhetes(1, 10), 1);
    EXPECT_EQ(eventos(), eventosAntes + eventosPorPassagem);
    EXPECT_EQ(gravador.Pendentes(), 3 * (1 + eventosPorPassagem));
    EXPECT_TRUE(QFile::exists(gravador.ArquivoDiario()));
    const auto alertas = [&](const QString &inicio) {
        int n = 0;
        for (const ConsoleGravada::LinhaEvento &l : gravadora.linhas)
            n += l.tipo == IConsoleZarvos::AlertaDoMotor && l.texto.startsWith(inicio);
        return n;
    };
    // In the run's language, as the window's own texts.
    const QString preso = GravadorRegistros::AvisoGuardando(platform::database::ErroBanco::outro(
        QString(), platform::database::TipoErro::TempoEsgotado));
    EXPECT_EQ(preso, modInternacional::CarregarTexto(3650));
    EXPECT_EQ(alertas(preso), 1);
    EXPECT_TRUE(gravadora.falhas.isEmpty())
        << gravadora.falhas.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(outra.desfazer().ok());
    ASSERT_TRUE(esperar([&] { return gravador.Pendentes() == 0; }, 30000));
    EXPECT_EQ(bilhetes(1, 10), 4);
    EXPECT_EQ(eventos(), eventosAntes + 4 * eventosPorPassagem);
    // In the order of the passages, numbered on from the first.
    const platform::database::Registros linhas = conexao().consultar(
        QStringLiteral("SELECT Ordem FROM Bilhetes WHERE COD_PESSOA = ? ORDER BY DataHora, Ordem"),
        { Ana });
    ASSERT_TRUE(linhas.ok());
    std::vector<qint32> ordens;
    for (const QList<QVariant> &linha : linhas.linhas())
        ordens.push_back(linha.at(0).toInt());
    EXPECT_EQ(ordens, (std::vector<qint32> { 1, 2, 3, 4 }));
    EXPECT_EQ(alertas(modInternacional::CarregarTexto(3690)), 1);
    EXPECT_FALSE(QFile::exists(gravador.ArquivoDiario()));
}

TEST_P(PortaEventos, AVisitorsCardFallingIntoTheUrnIsFreedAndRecorded)
{
    exec(QStringLiteral("UPDATE Visitas SET PassouCartao = 1"));
    exec(QStringLiteral("UPDATE Visitantes SET IgnorarRota = ?"), { true });
    iniciar(QStringLiteral("urn 1 fall 800"),
        { { QStringLiteral("ColetorUrna"), true }, { QStringLiteral("Leitor2Porta"), 1 } });
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 2 1005 1")), QStringLiteral("OK"));
    ASSERT_TRUE(ate(EventosZarvo::GravaBilhete))
        << zarvo(1).EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gravadora.estrada(1),
        (std::vector<EventosZarvo> { EventosZarvo::PassouCartao, EventosZarvo::AcessoLiberado,
            EventosZarvo::GravaBilhete }));
    EXPECT_TRUE(valor(QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE CodigoDeBarras = ?"),
        { QStringLiteral("1005") })
                    .isNull());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Eva })
                  .toInt(),
        1);
}

// Door 2 of a two-door terminal, opened by a card at reader 2 and walked by
// the simulator: recorded when it opens and watched until it closes; a door
// nobody opens and a door left open are reported.
TEST_P(PortaEventos, TheSecondDoorIsRecordedWhenItOpensAndReportedWhenNotOpenedOrLeftOpen)
{
    struct Caso
    {
        const char *nome;
        const char *modelo;
        int tempoAberta;
        std::vector<EventosZarvo> estrada;
        const char *linha; // the trace line of the door's report
        bool fecharAposAviso; // the test closes it once reported left open
    };
    using E = EventosZarvo;
    const Caso casos[] = {
        { "opened and closed", "walk 1 2 open 500 close 800", 10,
            { E::PassouCartao, E::AcessoLiberado, E::PortaAberta, E::GravaBilhete, E::EnviarEmail,
                E::PortaFechada },
            "(EsperaFecharPorta) (Zarvo: 1) Porta 2 fechada", false },
        { "not opened", "walk 1 2 never", 10,
            { E::PassouCartao, E::AcessoLiberado, E::PortaNaoFoiAberta },
            "(EsperaAbrirPorta) (Zarvo: 1) A porta 2 não foi aberta", false },
        { "left open", "walk 1 2 open 300 stay", 1,
            { E::PassouCartao, E::AcessoLiberado, E::PortaAberta, E::GravaBilhete, E::EnviarEmail,
                E::PortaEsquecidaAberta, E::PortaFechada },
            "(EsperaFecharPortaBlq) (Zarvo: 1) Porta 2 fechada", true },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        iniciar(QString::fromLatin1(c.modelo),
            { { QStringLiteral("Leitor2Habilitado"), true }, { QStringLiteral("Leitor2Porta"), 2 },
                { QStringLiteral("Sensor2"), 2 }, { QStringLiteral("TempoPorta2"), 3 },
                { QStringLiteral("TempoPorta2Aberta"), c.tempoAberta } });
        if (HasFatalFailure())
            return;
        CZarvo &z = zarvo(1);
        ASSERT_EQ(z.Configuracao().Porta2Sensor, 9);
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 2 1001 1")), QStringLiteral("OK"));
        if (c.fecharAposAviso) {
            ASSERT_TRUE(esperar(
                [&] { return gravadora.contar(EventosZarvo::PortaEsquecidaAberta) == 1; }, 30000))
                << z.EstadoAtual();
            EXPECT_EQ(z.EstadoAtual(), estEsperaFecharPortaBlq);
            ASSERT_EQ(sim->controle(QStringLiteral("door 1 2 close")), QStringLiteral("OK"));
        }
        ASSERT_TRUE(ate(c.estrada.back()))
            << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(gravadora.estrada(1), c.estrada);
        EXPECT_EQ(gravadora.linhasDebug(QString::fromUtf8(c.linha)), 1)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                .toInt(),
            c.estrada.size() > 3 ? 1 : 0);
        EXPECT_EQ(z.Portas().EstadoPorta.at(2), 0);
        EXPECT_TRUE(z.AceitaLeitor(2));
        EXPECT_TRUE(gravadora.falhas.isEmpty());
    }
}

// The terminal reports while the engine is held (an operator's command, a
// slow mail server): a card, another card and the door opening arrive
// between two visits of the door wait. The cards wait for their turn; the
// opening behind them is seen, and the passage is recorded with its time.
TEST_P(PortaEventos, ADoorOpeningQueuedBehindDeferredCardsIsSeenAndRecorded)
{
    portaEsperandoAbrir();
    if (HasFatalFailure())
        return;
    CZarvo &z = zarvo(1);
    QDateTime aberta;
    colecao->EntreVisitas([&] {
        EXPECT_EQ(sim->controle(QStringLiteral("card 1 2 1002 1")), QStringLiteral("OK"));
        EXPECT_EQ(sim->controle(QStringLiteral("card 1 2 1005 1")), QStringLiteral("OK"));
        // The terminal's own clock stamps the opening.
        const QString estado = sim->controle(QStringLiteral("state 1"));
        const qsizetype inicio = estado.indexOf(QStringLiteral("clock=")) + 6;
        aberta = QDateTime::fromString(
            estado.mid(inicio, estado.indexOf(QLatin1Char(' '), inicio) - inicio), Qt::ISODate);
        EXPECT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
        // The first is read at the next visit; the two behind it are queued.
        EXPECT_TRUE(esperar([&] { return z.ExisteElementoNaFila() == 2; }, 10000))
            << z.ExisteElementoNaFila();
    });
    ASSERT_TRUE(esperar([&] { return gravadora.contar(EventosZarvo::PortaAberta) == 1; }, 10000))
        << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaNaoFoiAberta), 0);
    ASSERT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                  .toInt(),
        1);
    const QDateTime gravada
        = valor(QStringLiteral("SELECT DataHora FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
              .toDateTime();
    ASSERT_TRUE(aberta.isValid());
    EXPECT_LE(qAbs(gravada.secsTo(aberta)), 1) << gravada.toString(Qt::ISODate).toStdString();
    // Closed, the door lets the two cards waiting behind it be taken.
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::PassouCartao) == 3
                && z.EstadoAtual() == estEsperaCartao && z.ExisteElementoNaFila() == 0;
        },
        30000))
        << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaFechada), 1);
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 0);
    for (const char *cartao : { "1002", "1005" })
        EXPECT_EQ(gravadora.linhasDebug(QStringLiteral("Passou cartão no leitor 2. Cartão: [%1]")
                                            .arg(QLatin1String(cartao))),
            1)
            << cartao;
}

// A closing the terminal hands over late (one it kept while no monitor
// served it) is heard while a card is decided and waits behind that access;
// the card's release opens the door, and that opening, heard after the
// closing, is read first. The closing closes nothing: the door stays
// watched until its own closing, and a card then is released to a door
// open already instead of waiting for an opening that never comes.
TEST_P(PortaEventos, AClosingHeardBeforeTheDoorsOpeningNeverClosesIt)
{
    exec(QStringLiteral("UPDATE Funcionarios SET COD_PERFIL = (SELECT COD_PERFIL FROM "
                        "Funcionarios WHERE COD_PESSOA = ?), COD_ZT = (SELECT COD_ZT FROM "
                        "Funcionarios WHERE COD_PESSOA = ?) WHERE COD_PESSOA = ?"),
        { Ana, Ana, Beto });
    iniciar(QStringLiteral("walk 1 1 open 300 stay"),
        { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("TempoPorta1"), 3 },
            { QStringLiteral("TempoPorta1Aberta"), 60 } });
    if (HasFatalFailure())
        return;
    CZarvo &z = zarvo(1);
    gravadora.aoEvento = [&](EventosZarvo e, CZarvo &) {
        if (e != EventosZarvo::AcessoLiberado || gravadora.contar(EventosZarvo::AcessoLiberado) > 1)
            return;
        EXPECT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
        EXPECT_TRUE(esperar([&] { return z.ExisteElementoNaFila() == 1; }, 10000));
    };
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::PortaAberta) == 1 && z.ExisteElementoNaFila() == 0
                && z.EstadoAtual() == estEsperaFecharPorta;
        },
        30000))
        << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    gravadora.aoEvento = nullptr;
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaFechada), 0);
    EXPECT_EQ(gravadora.linhasDebug(QStringLiteral("not its closing")), 1);
    // Open for the monitor as it is: Beto's card is let through at once.
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1002 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return bilhetes(1, 10) == 2; }, 30000))
        << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
    ASSERT_TRUE(ate(EventosZarvo::PortaFechada))
        << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaNaoFoiAberta), 0);
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 0);
}

// The urn's and the turnstile's reports behind tickets their waits do not
// take. The engine is held twice: first two events come (one is read, the
// other waits in the queue and is read at every visit of the wait), then a
// third and the report. The report is seen, the passage recorded for the
// access's own reader, no refusal or missed turn follows, and the event
// still queued is taken once the terminal waits for cards again. The urn's
// wait hears cards at reader 1; the turnstile's terminal hears only its
// sensors while it is released.
TEST_P(PortaEventos, AnUrnOrTurnReportQueuedBehindOtherEventsIsSeenAndRecorded)
{
    exec(QStringLiteral("UPDATE Visitas SET PassouCartao = 1"));
    exec(QStringLiteral("UPDATE Visitantes SET IgnorarRota = ?"), { true });
    struct Caso
    {
        const char *nome;
        const char *modelo;
        QVariantMap colunas;
        const char *acesso; // the card of the access
        qint32 espera;
        std::array<const char *, 3> antes; // the events before the report
        std::function<bool(const CZarvo &)> segundoLido; // a visit read the 2nd
        const char *relato; // the simulator's report
        EventosZarvo confirmado;
        qint32 pessoa;
        const char *linhaDepois; // the queued event taken afterwards
    };
    const Caso casos[] = {
        { "urn", "urn 1 nofall",
            { { QStringLiteral("ColetorUrna"), true }, { QStringLiteral("Leitor2Porta"), 1 } },
            "card 1 2 1005 1", estAguardaConfirmacaoUrna,
            { "card 1 1 1002 1", "card 1 1 1003 1", "card 1 1 1001 1" },
            [](const CZarvo &z) { return z.Leitura().Cartao().texto() == QStringLiteral("1003"); },
            "urn 1 fell", EventosZarvo::AcessoLiberado, Eva, "Cartão: [1003]" },
        { "turnstile", "turnstile 1 off", { { QStringLiteral("Catraca"), true } },
            "card 1 1 1001 1", estEsperaGiroCatraca,
            { "input 1 2 1", "input 1 3 1", "input 1 2 0" },
            [](const CZarvo &z) { return z.Leitura().tipoEntrada == 10; }, "turn 1 66",
            EventosZarvo::GirouCatraca, Ana, nullptr },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        iniciar(QString::fromLatin1(c.modelo), c.colunas);
        if (HasFatalFailure())
            return;
        CZarvo &z = zarvo(1);
        ASSERT_EQ(sim->controle(QString::fromLatin1(c.acesso)), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(z, c.espera)) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        colecao->EntreVisitas([&] {
            for (const char *evento : { c.antes[0], c.antes[1] })
                EXPECT_EQ(sim->controle(QString::fromLatin1(evento)), QStringLiteral("OK"));
            EXPECT_TRUE(esperar([&] { return z.ExisteElementoNaFila() == 1; }, 10000));
        });
        ASSERT_TRUE(esperar([&] { return !z.Linha().RecebeuTicketTCP && c.segundoLido(z); }, 10000))
            << z.EstadoAtual();
        colecao->EntreVisitas([&] {
            for (const char *evento : { c.antes[2], c.relato })
                EXPECT_EQ(sim->controle(QString::fromLatin1(evento)), QStringLiteral("OK"));
            EXPECT_TRUE(esperar([&] { return z.ExisteElementoNaFila() == 2; }, 10000))
                << z.ExisteElementoNaFila();
        });
        ASSERT_TRUE(
            esperar([&] { return gravadora.contar(EventosZarvo::GravaBilhete) == 1; }, 10000))
            << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(gravadora.contar(c.confirmado), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"),
                      { c.pessoa })
                      .toInt(),
            1);
        ASSERT_TRUE(esperar(
            [&] {
                return z.EstadoAtual() == estEsperaCartao && z.ExisteElementoNaFila() == 0
                    && (!c.linhaDepois
                        || gravadora.linhasDebug(QString::fromUtf8(c.linhaDepois)) == 1);
            },
            30000))
            << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(gravadora.contar(EventosZarvo::NaoGirouCatraca), 0);
        const std::vector<qint32> negados = gravadora.negados(1);
        EXPECT_EQ(std::count(negados.begin(), negados.end(), 19), 0) << "the card did not fall";
        EXPECT_EQ(gravadora.contar(EventosZarvo::GravaBilhete), 1);
        EXPECT_TRUE(gravadora.falhas.isEmpty())
            << gravadora.falhas.join(QLatin1Char('\n')).toStdString();
    }
}

// Cards read while the door waits to open go back to the queue at their
// place: before the tickets that came after them, and before a card the
// terminal reports later while they still wait. The passages are taken and
// recorded in the order the cards were read.
TEST_P(PortaEventos, CardsDeferredWhileTheDoorWaitsAreTakenInTheOrderTheyWereRead)
{
    exec(QStringLiteral("UPDATE Funcionarios SET COD_PERFIL = (SELECT COD_PERFIL FROM "
                        "Funcionarios WHERE COD_PESSOA = ?), COD_ZT = (SELECT COD_ZT FROM "
                        "Funcionarios WHERE COD_PESSOA = ?) WHERE COD_PESSOA = ?"),
        { Ana, Ana, Beto });
    portaEsperandoAbrir();
    if (HasFatalFailure())
        return;
    CZarvo &z = zarvo(1);
    std::vector<qint32> gravados;
    int lidos = 0;
    gravadora.aoEvento = [&](EventosZarvo e, CZarvo &t) {
        if (e == EventosZarvo::GravaBilhete && t.Leitura().Leitor <= 2)
            if (const auto p = std::dynamic_pointer_cast<IPessoaAcesso>(
                    t.Leitura().Pessoa.at(t.Leitura().Leitor)))
                gravados.push_back(p->CodPessoa());
        // While the first deferred card is decided the terminal reads
        // another: it comes after the one still queued.
        if (e == EventosZarvo::PassouCartao && ++lidos == 1) {
            EXPECT_EQ(sim->controle(QStringLiteral("card 1 2 1003 1")), QStringLiteral("OK"));
        }
    };
    colecao->EntreVisitas([&] {
        EXPECT_EQ(sim->controle(QStringLiteral("card 1 2 1002 1")), QStringLiteral("OK"));
        EXPECT_EQ(sim->controle(QStringLiteral("card 1 2 1001 1")), QStringLiteral("OK"));
        EXPECT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
        EXPECT_TRUE(esperar([&] { return z.ExisteElementoNaFila() == 2; }, 10000))
            << z.ExisteElementoNaFila();
    });
    ASSERT_TRUE(esperar([&] { return gravadora.contar(EventosZarvo::PortaAberta) == 1; }, 10000))
        << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return lidos == 3 && z.EstadoAtual() == estEsperaCartao
                && z.ExisteElementoNaFila() == 0;
        },
        30000))
        << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    gravadora.aoEvento = nullptr;
    QStringList cartoes;
    const QString marca = QStringLiteral("Passou cartão no leitor 2. Cartão: [");
    for (const QString &linha : gravadora.debug)
        if (const qsizetype i = linha.indexOf(marca); i >= 0)
            cartoes << linha.mid(i + marca.size(), 4);
    EXPECT_EQ(cartoes,
        (QStringList { QStringLiteral("1002"), QStringLiteral("1001"), QStringLiteral("1003") }));
    EXPECT_EQ(gravados, (std::vector<qint32> { Ana, Beto, Ana }));
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaNaoFoiAberta), 0);
    EXPECT_TRUE(gravadora.falhas.isEmpty());
}

// Over the event library, with the rows the site stores: a card let through
// the door while it stands open, the door closing before its holder is
// through and the terminal back waiting for cards, then the door opening for
// that card's release and closing. No forced door, one report and one row
// for each opening and closing, each card recorded once; the release lets
// the door open only once, so a further opening is forced.
TEST_P(PortaEventos, ADoorOpeningForTheReleaseOfACardLetThroughWhileItStoodOpenIsThatCardsPassage)
{
    for (modGlobal::TipoEvento &tipo : ambiente->contexto->TiposEventos)
        tipo.Gravar = true;
    iniciar(QStringLiteral("walk 1 1 never"),
        { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("TempoPorta1"), 20 },
            { QStringLiteral("TempoPorta1Aberta"), 60 } });
    if (HasFatalFailure())
        return;
    CZarvo &z = zarvo(1);
    using E = EventosZarvo;
    // A control command to the simulator, then the wait until the engine
    // has taken what it did.
    const auto apos = [&](const char *comando, const std::function<bool()> &pronto) {
        return sim->controle(QString::fromLatin1(comando)) == QStringLiteral("OK")
            && esperar(pronto, 30000);
    };
    const auto contou = [&](E evento, int vezes, qint32 estado) {
        return [&, evento, vezes, estado] {
            return gravadora.contar(evento) == vezes && z.EstadoAtual() == estado;
        };
    };
    const auto rastro = [&] {
        return gravadora.debug.join(QLatin1Char('\n')).toStdString();
    };
    const auto linhas = [&](qint32 tipo) {
        return valor(
            QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = ? AND nZarvo = 1"), { tipo })
            .toInt();
    };
    ASSERT_TRUE(apos("card 1 1 1001 1", [&] { return z.EstadoAtual() == estEsperaAbrirPorta; }));
    ASSERT_TRUE(apos("door 1 1 open", contou(E::GravaBilhete, 1, estEsperaFecharPorta)))
        << rastro();
    // The second card while the door stands open: released, and on record
    // at once.
    ASSERT_TRUE(apos("card 1 1 1001 1", contou(E::GravaBilhete, 2, estEsperaFecharPorta)))
        << rastro();
    ASSERT_TRUE(apos("door 1 1 close", contou(E::PortaFechada, 1, estEsperaCartao))) << rastro();
    // The door opens for the second card's release, and closes.
    ASSERT_TRUE(apos("door 1 1 open", [&] {
        return gravadora.contar(E::PortaAberta) == 2 || gravadora.contar(E::Arrombamento) == 1;
    })) << rastro();
    EXPECT_EQ(gravadora.contar(E::Arrombamento), 0);
    ASSERT_TRUE(apos("door 1 1 close", contou(E::PortaFechada, 2, estEsperaCartao))) << rastro();
    EXPECT_EQ(gravadora.estrada(1),
        (std::vector<EventosZarvo> { E::PassouCartao, E::AcessoLiberado, E::PortaAberta,
            E::GravaBilhete, E::EnviarEmail, E::PassouCartao, E::AcessoLiberado, E::GravaBilhete,
            E::EnviarEmail, E::PortaFechada, E::PortaAberta, E::PortaFechada }));
    EXPECT_EQ(
        gravadora.linhasDebug(QStringLiteral("(EsperaFecharPorta) (Zarvo: 1) Porta 1 fechada")), 2);
    EXPECT_EQ(gravadora.linhasDebug(QStringLiteral("arrombada")), 0);
    EXPECT_EQ(linhas(2), 0) << "Porta arrombada";
    EXPECT_EQ(linhas(5), 2) << "Porta Aberta";
    EXPECT_EQ(linhas(6), 2) << "Porta Fechada";
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                  .toInt(),
        2);
    EXPECT_FALSE(z.Portas().ZarvoBloqueado.at(1));
    EXPECT_TRUE(gravadora.falhas.isEmpty());

    // That release is spent: the door opening once more is forced.
    ASSERT_TRUE(apos("door 1 1 open", [&] { return gravadora.contar(E::Arrombamento) == 1; }))
        << rastro();
    EXPECT_TRUE(z.Portas().ZarvoBloqueado.at(1));
}

// Over the event library the watch of a forced or left-open door (state 48)
// hands its terminal, at each keep-alive, through the online and entry
// configurations back to the card wait, which takes it back to the watch
// while the door stands open. The door closes exactly then: the terminal
// stops beeping, takes cards at both readers again, and the next card at the
// door's reader is read.
TEST_P(PortaEventos, ABlockedDoorClosingWhenItsWatchHandedItsTerminalToTheCardWaitEndsTheBeep)
{
    struct Caso
    {
        const char *nome;
        const char *modelo;
        const char *inicio; // what leaves the door open
        int tempoAberta;
        int cartoes; // cards read before the door closes
    };
    const Caso casos[] = {
        { "forced", "walk 1 1 never", "door 1 1 open", 30, 0 },
        { "left open", "walk 1 1 open 300 stay", "card 1 1 1001 1", 1, 1 },
    };
    // The door closes at the first card wait that finds it open, before that
    // visit reads the terminal's events; the visits wait until the terminal's
    // report of it arrived.
    bool fechou = false;
    bool chegou = false;
    COLZarvo::Passo esperaCartao;
    const auto rastro = [&] {
        return gravadora.debug.join(QLatin1Char('\n')).toStdString();
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        iniciar(QString::fromLatin1(c.modelo),
            { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("TempoPorta1"), 3 },
                { QStringLiteral("TempoPorta1Aberta"), c.tempoAberta },
                { QStringLiteral("AcionaBipPorta1"), true },
                { QStringLiteral("Leitor2Habilitado"), true },
                { QStringLiteral("Leitor2Porta"), 2 } });
        if (HasFatalFailure())
            return;
        CZarvo &z = zarvo(1);
        fechou = chegou = false;
        esperaCartao = colecao->PassoDe(estEsperaCartao);
        colecao->DefinirPasso(estEsperaCartao, [&](CZarvo &t) {
            if (!fechou && t.Portas().EstadoPorta.at(1) == 1) {
                fechou = true;
                EXPECT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
            }
            if (fechou && !chegou) {
                if (!t.Linha().RecebeuTicketTCP && t.ExisteElementoNaFila() == 0)
                    return;
                chegou = true;
            }
            esperaCartao(t);
        });
        ASSERT_EQ(sim->controle(QString::fromLatin1(c.inicio)), QStringLiteral("OK"));
        ASSERT_TRUE(esperar([&] { return fechou; }, 30000)) << z.EstadoAtual() << rastro();
        ASSERT_TRUE(esperar(
            [&] {
                return gravadora.contar(EventosZarvo::PortaFechada) == 1
                    && z.EstadoAtual() == estEsperaCartao
                    && sim->controle(QStringLiteral("state 1"))
                           .contains(QLatin1String("continuous=0"))
                    && sim->controle(QStringLiteral("state 1"))
                           .contains(QLatin1String("inputs=12"));
            },
            30000))
            << z.EstadoAtual() << ' ' << sim->controle(QStringLiteral("state 1")).toStdString()
            << rastro();
        EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), c.cartoes == 0 ? 1 : 0);
        EXPECT_EQ(gravadora.contar(EventosZarvo::PortaEsquecidaAberta), c.cartoes);
        EXPECT_FALSE(z.Portas().Bipando);
        EXPECT_FALSE(z.Portas().ZarvoBloqueado.at(1));
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1002 1")), QStringLiteral("OK"));
        EXPECT_TRUE(esperar(
            [&] { return gravadora.contar(EventosZarvo::PassouCartao) == c.cartoes + 1; }, 30000))
            << z.EstadoAtual() << rastro();
        EXPECT_TRUE(gravadora.falhas.isEmpty());
    }
}

// The entrance's door, both readers on it and its beep set, is forced; it
// closes while its terminal cannot report it: the link dropped, or the
// terminal silent until the engine gave it up. The terminal's configuration
// when it is back reads the door closed and ends the watch there: from the
// first card wait after its return both readers are on and the beep off, the
// close is on record once, and a card is answered.
TEST_P(PortaEventos, AForcedDoorClosedWhileItsTerminalWasAwayHasItsReadersBackAtItsReturn)
{
    struct Caso
    {
        const char *nome;
        const char *fora; // keeps the terminal away
        const char *volta; // brings it back once the engine gave it up; none: by itself
    };
    const Caso casos[] = {
        { "the link dropped", "drop 1 3000", nullptr },
        { "the terminal silent", "silent 1 on", "silent 1 off" },
    };
    // Set once the terminal was away and its configuration started again;
    // the simulator's state at the first card wait after that.
    bool fora = false;
    bool reconfigurou = false;
    std::optional<QString> primeiraEspera;
    const auto rastro = [&] {
        return gravadora.debug.join(QLatin1Char('\n')).toStdString();
    };
    // The site stores the doors' closes.
    ambiente->contexto->TiposEventos.at(6).Gravar = true;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        iniciar(QStringLiteral("walk 1 1 never"),
            { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("TempoPorta1"), 3 },
                { QStringLiteral("TempoPorta1Aberta"), 8 },
                { QStringLiteral("AcionaBipPorta1"), true },
                { QStringLiteral("Leitor2Habilitado"), true },
                { QStringLiteral("Leitor2Porta"), 1 } });
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("DELETE FROM Eventos"));
        CZarvo &z = zarvo(1);
        fora = reconfigurou = false;
        primeiraEspera.reset();
        const COLZarvo::Passo configurar = colecao->PassoDe(estEnviaConfiguracao);
        colecao->DefinirPasso(estEnviaConfiguracao, [&, configurar](CZarvo &t) {
            reconfigurou = reconfigurou || fora;
            configurar(t);
        });
        const COLZarvo::Passo esperaCartao = colecao->PassoDe(estEsperaCartao);
        colecao->DefinirPasso(estEsperaCartao, [&, esperaCartao](CZarvo &t) {
            if (reconfigurou && !primeiraEspera)
                primeiraEspera = sim->controle(QStringLiteral("state 1"));
            esperaCartao(t);
        });

        ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
        ASSERT_TRUE(esperar(
            [&] {
                const QString estado = sim->controle(QStringLiteral("state 1"));
                return gravadora.contar(EventosZarvo::Arrombamento) == 1
                    && z.EstadoAtual() == estEsperaFecharPortaBlq
                    && estado.contains(QLatin1String("continuous=1"))
                    && estado.contains(QLatin1String("inputs=---"));
            },
            30000))
            << z.EstadoAtual() << rastro();
        ASSERT_EQ(sim->controle(QString::fromLatin1(c.fora)), QStringLiteral("OK"));
        fora = true;
        ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
        if (c.volta) {
            ASSERT_TRUE(esperar([&] { return reconfigurou; }, 60000))
                << z.EstadoAtual() << rastro();
            ASSERT_EQ(sim->controle(QString::fromLatin1(c.volta)), QStringLiteral("OK"));
        }
        ASSERT_TRUE(esperar([&] { return primeiraEspera.has_value(); }, 90000))
            << z.EstadoAtual() << rastro();
        EXPECT_TRUE(primeiraEspera->contains(QLatin1String("inputs=12")))
            << primeiraEspera->toStdString() << rastro();
        EXPECT_TRUE(primeiraEspera->contains(QLatin1String("continuous=0")))
            << primeiraEspera->toStdString();
        EXPECT_FALSE(z.Portas().ZarvoBloqueado.at(1));
        EXPECT_FALSE(z.Portas().ZarvoBloqueado.at(2));
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(
            esperar([&] { return gravadora.contar(EventosZarvo::PassouCartao) == 1; }, 30000))
            << z.EstadoAtual() << rastro();
        EXPECT_EQ(gravadora.contar(EventosZarvo::PortaFechada), 1) << rastro();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 6")).toInt(), 1);
        EXPECT_TRUE(gravadora.falhas.isEmpty());
    }
}

// A forced door's terminal falls silent until the engine has given it up and
// tried its configuration again unanswered; then it speaks again, with a
// card. The card is answered at once: the terminal is taken back as soon as
// it speaks, not at the next configuration try a quarter of a minute later,
// whether its door is still forced open (the card at the other door's
// reader) or closed meanwhile (its own reader back), and so is a terminal
// whose door nobody forced.
TEST_P(PortaEventos, AForcedDoorsSilentTerminalIsTakenBackAsSoonAsItSpeaksAgain)
{
    struct Caso
    {
        const char *nome;
        bool forcada;
        const char *durante; // while the terminal is silent; none: nothing
        const char *cartao;
    };
    const Caso casos[] = {
        { "the door still forced", true, nullptr, "card 1 2 1001 1" },
        { "the door closed meanwhile", true, "door 1 1 close", "card 1 1 1001 1" },
        { "no door forced", false, nullptr, "card 1 1 1001 1" },
    };
    const auto rastro = [&] {
        return gravadora.debug.join(QLatin1Char('\n')).toStdString();
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        iniciar(QStringLiteral("walk 1 1 never"),
            { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("TempoPorta1"), 3 },
                { QStringLiteral("TempoPorta1Aberta"), 8 },
                { QStringLiteral("AcionaBipPorta1"), true },
                { QStringLiteral("Leitor2Habilitado"), true },
                { QStringLiteral("Leitor2Porta"), 2 } });
        if (HasFatalFailure())
            return;
        CZarvo &z = zarvo(1);
        if (c.forcada) {
            ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
            ASSERT_TRUE(esperar(
                [&] {
                    return gravadora.contar(EventosZarvo::Arrombamento) == 1
                        && z.EstadoAtual() == estEsperaFecharPortaBlq && z.Portas().Bipando;
                },
                30000))
                << z.EstadoAtual() << rastro();
        }
        ASSERT_EQ(sim->controle(QStringLiteral("silent 1 on")), QStringLiteral("OK"));
        // Given up, and a configuration try made since and left unanswered:
        // the next one by the clock alone is a quarter of a minute away.
        const qint64 antes = z.Linha().dwTickEnviaConfigTCP;
        ASSERT_TRUE(esperar(
            [&] {
                return z.Linha().dwTickEnviaConfigTCP != antes
                    && z.EstadoAtual() == estEnviaConfiguracao;
            },
            60000))
            << z.EstadoAtual() << rastro();
        if (c.durante) {
            ASSERT_EQ(sim->controle(QString::fromLatin1(c.durante)), QStringLiteral("OK"));
        }
        const int liberados = gravadora.contar(EventosZarvo::AcessoLiberado);
        ASSERT_EQ(sim->controle(QStringLiteral("silent 1 off")), QStringLiteral("OK"));
        // It speaks: the close it kept, or the card. A closed door's reader
        // is switched on again by the configuration of its return.
        if (c.durante) {
            ASSERT_TRUE(esperar(
                [&] {
                    return sim->controle(QStringLiteral("state 1"))
                        .contains(QLatin1String("inputs=12"));
                },
                7000))
                << z.EstadoAtual() << rastro();
        }
        ASSERT_EQ(sim->controle(QString::fromLatin1(c.cartao)), QStringLiteral("OK"));
        EXPECT_TRUE(esperar(
            [&] { return gravadora.contar(EventosZarvo::AcessoLiberado) > liberados; }, 7000))
            << z.EstadoAtual() << rastro();
        EXPECT_TRUE(gravadora.falhas.isEmpty());
    }
}

// A door left open with the beep set is reported once: the keep-alive that
// hands its terminal from the watch to the card wait and back leaves the
// beep on, and the door is watched on (state 44) without a second report
// until it closes.
TEST_P(PortaEventos, ADoorLeftOpenIsReportedOnceWhileTheKeepAliveHandsItsTerminalOver)
{
    iniciar(QStringLiteral("walk 1 1 open 300 stay"),
        { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("TempoPorta1"), 3 },
            { QStringLiteral("TempoPorta1Aberta"), 1 },
            { QStringLiteral("AcionaBipPorta1"), true } });
    if (HasFatalFailure())
        return;
    CZarvo &z = zarvo(1);
    const auto rastro = [&] {
        return gravadora.debug.join(QLatin1Char('\n')).toStdString();
    };
    const auto entregue = [&] {
        return gravadora.linhasDebug(QStringLiteral("(EnviaConfiguracaoOnLine) (Zarvo: 1)"));
    };
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(
        esperar([&] { return gravadora.contar(EventosZarvo::PortaEsquecidaAberta) == 1; }, 30000))
        << z.EstadoAtual() << rastro();
    const int antes = entregue();
    // Handed over to the card wait, then back to the watch, and a keep-alive
    // from there; or reported once more.
    ASSERT_TRUE(esperar([&] { return entregue() > antes; }, 30000)) << rastro();
    ASSERT_TRUE(esperar([&] { return z.EstadoAtual() == estEsperaFecharPorta; }, 30000))
        << z.EstadoAtual() << rastro();
    const qint64 ping = z.Linha().dwTickPingTCP;
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::PortaEsquecidaAberta) > 1
                || (z.Linha().dwTickPingTCP != ping && z.EstadoAtual() == estEsperaFecharPorta);
        },
        30000))
        << z.EstadoAtual() << rastro();
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaEsquecidaAberta), 1) << rastro();
    EXPECT_TRUE(z.Portas().Bipando);
    EXPECT_TRUE(sim->controle(QStringLiteral("state 1")).contains(QLatin1String("continuous=1")));
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::PortaFechada) == 1
                && z.EstadoAtual() == estEsperaCartao
                && sim->controle(QStringLiteral("state 1")).contains(QLatin1String("continuous=0"));
        },
        30000))
        << z.EstadoAtual() << rastro();
    EXPECT_FALSE(z.Portas().Bipando);
}

PORTARIS_AMBOS_MOTORES(PortaEventos);

} // namespace
