// The monitor's own serial and TCP libraries run their calls on the line's
// thread: while a terminal is waited for, the window thread's events go on,
// and calls keep their order and their answers. Against the simulator
// program over a pseudo-terminal and sockets, with the libraries the monitor
// loads by name.
#include "Ambiente.h"

#include "terminal/ComandosZarvo.h"
#include "transport/modZarvo2K.h"

#include <ZarvoStatus.h>

#include <QTimer>

namespace {

class LinhaDoMonitor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        garantirAplicacao();
        INICIAR_SIMULADOR(sim, cenarioPadrao(portaLivre()));
        qputenv("PORTARIS_ZARVO_COM1", sim.caminho(QStringLiteral("ttyZ1")).toLocal8Bit());
        contexto.DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoSerial });
        ASSERT_NE(modZarvo2K::InicializarComunicacao(contexto, 1, 9600), 0);
    }
    void TearDown() override { modZarvo2K::FinalizarComunicacao(contexto); }

    qint32 bip(qint32 terminal)
    {
        QByteArray vazio;
        return modZarvo2K::EnviarDados(
            contexto, terminal, vazio, ComandoZarvo::BipCurto, 0, 0, false, false);
    }

    SimProcesso sim;
    ContextoMonitor contexto;
};

TEST_F(LinhaDoMonitor, WhileATerminalIsWaitedForTheWindowThreadsEventsRun)
{
    ASSERT_TRUE(sim.controle(QStringLiteral("silent 1 on")).startsWith(QLatin1String("OK")));
    struct Caso
    {
        qint32 terminal;
        qint32 status;
    };
    // The silent terminal holds the line for a whole acknowledgement wait;
    // the one that answers for a moment only. Events run in both.
    for (const Caso &c : { Caso { 1, ZARVO_SEM_CONFIRMACAO }, Caso { 2, ZARVO_ENVIADO } }) {
        SCOPED_TRACE(c.terminal);
        bool rodou = false;
        QTimer::singleShot(0, [&rodou] { rodou = true; });
        EXPECT_EQ(bip(c.terminal), c.status);
        EXPECT_TRUE(rodou) << "the event loop stood still during the exchange";
    }
}

TEST_F(LinhaDoMonitor, ACallMadeDuringAWaitComesAfterTheOneUnderWayWithItsOwnAnswer)
{
    ASSERT_TRUE(sim.controle(QStringLiteral("silent 1 on")).startsWith(QLatin1String("OK")));
    std::vector<std::pair<qint32, qint32>> respostas;
    QTimer::singleShot(0, [&] { respostas.emplace_back(2, bip(2)); });
    respostas.emplace_back(1, bip(1));
    const std::vector<std::pair<qint32, qint32>> esperadas
        = { { 2, ZARVO_ENVIADO }, { 1, ZARVO_SEM_CONFIRMACAO } };
    EXPECT_EQ(respostas, esperadas);
    ASSERT_TRUE(sim.controle(QStringLiteral("silent 1 off")).startsWith(QLatin1String("OK")));
    EXPECT_EQ(bip(1), ZARVO_ENVIADO) << "the line is whole after the wait";
}

} // namespace
