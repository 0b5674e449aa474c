// A station started on a database without terminals (a new one): the
// terminals registered while it runs are loaded and served without a
// restart; a communication port that does not open is said with its reason.
// Against the simulator program over the event library, on databases of
// both engines.

#include "../RegistroCapturado.h"
#include "../VariavelDeAmbiente.h"
#include "SiteModo2.h"

#include <QTcpServer>
#include <QTemporaryDir>

namespace {

class ZarvosDepoisDoInicio : public SiteModo2
{
protected:
    // The simulator's terminal 1 over the event library, not registered.
    void preparar()
    {
        ASSERT_NO_FATAL_FAILURE(prepararSimulador());
        identificacao();
    }
    // The terminals' TCP port held by another program: the engine made next
    // finds it taken.
    void ocuparPorta(QTcpServer &ocupante)
    {
        ASSERT_TRUE(ocupante.listen(QHostAddress::Any, 0));
        exec(QStringLiteral("UPDATE Configuracoes SET PortaTCP = ?"), { ocupante.serverPort() });
        modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
    }
};

// No terminal at the start: the monitor says so and stays up; the terminal
// registered a while later (the register read again more than once
// meanwhile) is loaded, configured and lets Ana through.
TEST_P(ZarvosDepoisDoInicio, ATerminalRegisteredAfterTheStartIsServedWithoutARestart)
{
    ASSERT_NO_FATAL_FAILURE(preparar());
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
    EXPECT_FALSE(colecao->Create()) << "no terminal registered";
    EXPECT_EQ(colecao->Count(), 0);
    EXPECT_TRUE(colecao->PortaAberta()) << rastro().toStdString();
    colecao->IniciaPolling();
    EXPECT_TRUE(rastro().contains(QStringLiteral("the terminals registered from now on are looked "
                                                 "for")))
        << rastro().toStdString();
    ASSERT_TRUE(esperar([&] { return colecao->Procuras() >= 2; }, 30000));

    registrar(1);
    ASSERT_TRUE(esperar([&] { return colecao->Count() == 1; }, 30000)) << rastro().toStdString();
    ASSERT_TRUE(chegou(zarvo(1), estEsperaCartao)) << rastro().toStdString();
    EXPECT_TRUE(colecao->PollingRodando());
    ASSERT_NO_FATAL_FAILURE(passarAnaNoTerminal());
}

// The terminals' TCP port held by another program: the line that says the
// port did not open gives the reason, in the trace and the output.
TEST_P(ZarvosDepoisDoInicio, APortThatDoesNotOpenIsSaidWithItsReason)
{
    ASSERT_NO_FATAL_FAILURE(preparar());
    registrar(1);
    QTcpServer ocupante;
    ASSERT_NO_FATAL_FAILURE(ocuparPorta(ocupante));
    QStringList saida;
    {
        const teste::RegistroCapturado registro;
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
        EXPECT_TRUE(colecao->Create());
        saida = registro.linhas;
    }
    EXPECT_FALSE(colecao->PortaAberta());
    const QString inicio = QStringLiteral("ERRO: the communication port did not open (port %1: ")
                               .arg(ocupante.serverPort());
    EXPECT_EQ(gravadora.debug.filter(inicio).size(), 1) << rastro().toStdString();
    EXPECT_EQ(saida.filter(inicio).size(), 1) << saida.join(QLatin1Char('\n')).toStdString();
}

// A new database is made serial: the station starts on a serial port that
// does not open and no terminal. The operator then sets TCP and registers
// the terminal: the port it names is opened and the terminal served, without
// a restart.
TEST_P(ZarvosDepoisDoInicio, TheCommunicationSetAfterTheStartIsTheOneItsTerminalsAreServedOn)
{
    ASSERT_NO_FATAL_FAILURE(preparar());
    const QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const teste::VariavelDeAmbiente serial(
        "PORTARIS_ZARVO_COM1", pasta.filePath(QStringLiteral("sem-porta")).toLocal8Bit());
    exec(QStringLiteral("UPDATE Configuracoes SET Comunicacao = ?, Porta = ?"),
        { ContextoMonitor::ComunicacaoSerial, 1 });
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoSerial });
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
    EXPECT_FALSE(colecao->Create()) << "no terminal registered";
    EXPECT_FALSE(colecao->PortaAberta()) << rastro().toStdString();
    EXPECT_EQ(
        gravadora.debug.filter(QStringLiteral("the communication port did not open")).size(), 1)
        << rastro().toStdString();
    colecao->IniciaPolling();
    ASSERT_TRUE(esperar([&] { return colecao->Procuras() >= 2; }, 30000));
    EXPECT_EQ(ambiente->contexto->Comunicacao(), ContextoMonitor::ComunicacaoSerial);

    exec(QStringLiteral("UPDATE Configuracoes SET Comunicacao = ?"),
        { ContextoMonitor::ComunicacaoTCPLib });
    registrar(1);
    ASSERT_TRUE(esperar([&] { return colecao->Count() == 1; }, 30000)) << rastro().toStdString();
    EXPECT_EQ(ambiente->contexto->Comunicacao(), ContextoMonitor::ComunicacaoTCPLib);
    EXPECT_TRUE(colecao->PortaAberta()) << rastro().toStdString();
    EXPECT_EQ(
        gravadora.debug.filter(QStringLiteral("the communication settings changed")).size(), 1)
        << rastro().toStdString();
    EXPECT_EQ(gravadora.debug
                  .filter(QStringLiteral("1 terminal(s) registered since the start: they are "
                                         "served"))
                  .size(),
        1)
        << rastro().toStdString();
    ASSERT_TRUE(chegou(zarvo(1), estEsperaCartao)) << rastro().toStdString();
    ASSERT_NO_FATAL_FAILURE(passarAnaNoTerminal());
}

// Terminals registered while the port is not open are not said to be
// served: the line says they wait for the port.
TEST_P(ZarvosDepoisDoInicio, TerminalsFoundWhileThePortIsClosedAreNotSaidToBeServed)
{
    ASSERT_NO_FATAL_FAILURE(preparar());
    QTcpServer ocupante;
    ASSERT_NO_FATAL_FAILURE(ocuparPorta(ocupante));
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
    EXPECT_FALSE(colecao->Create()) << "no terminal registered";
    EXPECT_FALSE(colecao->PortaAberta());
    colecao->IniciaPolling();
    registrar(1);
    ASSERT_TRUE(esperar([&] { return colecao->Count() == 1; }, 30000)) << rastro().toStdString();
    EXPECT_FALSE(colecao->PortaAberta());
    EXPECT_TRUE(gravadora.debug.filter(QStringLiteral("they are served")).isEmpty())
        << rastro().toStdString();
    EXPECT_EQ(gravadora.debug
                  .filter(QStringLiteral("1 terminal(s) registered since the start: none is "
                                         "served until the communication port opens"))
                  .size(),
        1)
        << rastro().toStdString();
}

PORTARIS_AMBOS_MOTORES(ZarvosDepoisDoInicio);

} // namespace
