// A station started on a database without terminals (a new one): the
// terminals registered while it runs are loaded and served without a
// restart; a communication port that does not open is said with its reason.
// Against the simulator program over the event library, on databases of
// both engines.

#include "../RegistroCapturado.h"
#include "../VariavelDeAmbiente.h"
#include "SiteModo2.h"

#include "transport/LinhaZarvo.h"

#include <ZarvoBibliotecas.h>

#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>
#include <utility>

namespace {

// The serial library of the station, whose next open, once armed, first runs
// `durante` in the window thread, as a port slow to answer holds it in the
// event loop (the line's thread waits on the device meanwhile); every call
// then goes to the library.
class SerialDemorada final : public zarvo::BibliotecaZarvo
{
public:
    SerialDemorada()
        : m_real(std::make_unique<LinhaZarvo>(zarvo::abrirZarvo2K()))
    { }

    void armar(std::function<void()> durante) { m_durante = std::move(durante); }
    bool armada() const { return static_cast<bool>(m_durante); }

    int InicializaCom(int porta, int velocidade) override
    {
        if (const std::function<void()> durante = std::exchange(m_durante, nullptr))
            durante();
        return m_real->InicializaCom(porta, velocidade);
    }
    int InicializaComModem(int porta, int velocidade) override
    {
        return m_real->InicializaComModem(porta, velocidade);
    }
    void FinalizaCom() override { m_real->FinalizaCom(); }
    int Envia_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override
    {
        return m_real->Envia_Dados(terminal, buffer, comando, tamanho, protocolo);
    }
    int Recebe_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override
    {
        return m_real->Recebe_Dados(terminal, buffer, comando, tamanho, protocolo);
    }
    int Recebe_Dados_E_Nao_Responde(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override
    {
        return m_real->Recebe_Dados_E_Nao_Responde(terminal, buffer, comando, tamanho, protocolo);
    }
    int Envia_Resposta(int terminal, int resposta) override
    {
        return m_real->Envia_Resposta(terminal, resposta);
    }
    short Modem_Str(const QByteArray &texto) override { return m_real->Modem_Str(texto); }
    short Le_Modem() override { return m_real->Le_Modem(); }
    int Conectado(int terminal) override { return m_real->Conectado(terminal); }
    void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) override
    {
        m_real->DefinirTerminais(terminais);
    }
    TrafegoZarvo Trafego() override { return m_real->Trafego(); }
    QString UltimoErro() override { return m_real->UltimoErro(); }

private:
    std::unique_ptr<zarvo::BibliotecaZarvo> m_real;
    std::function<void()> m_durante;
};

class ZarvosDepoisDoInicio : public SiteModo2
{
protected:
    // The simulator's terminal 1 over the event library, not registered.
    void preparar()
    {
        ASSERT_NO_FATAL_FAILURE(prepararSimulador());
        identificacao();
    }
    // A new database is made serial: the station's serial port 1 is a path
    // where no device is.
    void comecarSerial(const QTemporaryDir &pasta)
    {
        ASSERT_TRUE(pasta.isValid());
        portaSerial = std::make_unique<teste::VariavelDeAmbiente>(
            "PORTARIS_ZARVO_COM1", pasta.filePath(QStringLiteral("sem-porta")).toLocal8Bit());
        exec(QStringLiteral("UPDATE Configuracoes SET Comunicacao = ?, Porta = ?"),
            { ContextoMonitor::ComunicacaoSerial, 1 });
        ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoSerial });
    }
    // What the operator does: TCP set and the terminal registered.
    void tcpERegistro()
    {
        exec(QStringLiteral("UPDATE Configuracoes SET Comunicacao = ?"),
            { ContextoMonitor::ComunicacaoTCPLib });
        registrar(1);
    }
    // The terminals' TCP port held by another program: the engine made next
    // finds it taken.
    void ocuparPorta(QTcpServer &ocupante)
    {
        ASSERT_TRUE(ocupante.listen(QHostAddress::Any, 0));
        exec(QStringLiteral("UPDATE Configuracoes SET PortaTCP = ?"), { ocupante.serverPort() });
        modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
    }

    std::unique_ptr<teste::VariavelDeAmbiente> portaSerial;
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
    ASSERT_NO_FATAL_FAILURE(comecarSerial(pasta));
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
    EXPECT_FALSE(colecao->Create()) << "no terminal registered";
    EXPECT_FALSE(colecao->PortaAberta()) << rastro().toStdString();
    EXPECT_EQ(
        gravadora.debug.filter(QStringLiteral("the communication port did not open")).size(), 1)
        << rastro().toStdString();
    colecao->IniciaPolling();
    ASSERT_TRUE(esperar([&] { return colecao->Procuras() >= 2; }, 30000));
    EXPECT_EQ(ambiente->contexto->Comunicacao(), ContextoMonitor::ComunicacaoSerial);

    tcpERegistro();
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

// The serial port's next try waits in the event loop on a port slow to
// answer; meanwhile the operator sets TCP, registers the terminal, and the
// look for terminals comes due. The port is switched only once that try
// returns: its serial failure is not taken for the TCP port's, which is
// opened and served.
TEST_P(ZarvosDepoisDoInicio, TheSwitchToTcpWaitsForTheSerialOpenUnderWay)
{
    ASSERT_NO_FATAL_FAILURE(preparar());
    const QTemporaryDir pasta;
    ASSERT_NO_FATAL_FAILURE(comecarSerial(pasta));
    auto linha = std::make_shared<SerialDemorada>();
    ambiente->contexto->DefinirSerial(linha);
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
    EXPECT_FALSE(colecao->Create()) << "no terminal registered";
    EXPECT_FALSE(colecao->PortaAberta()) << rastro().toStdString();

    bool procuraVeio = false;
    linha->armar([&] {
        tcpERegistro();
        const qint32 antes = colecao->Procuras();
        procuraVeio = esperar([&] { return colecao->Procuras() > antes; }, 30000);
    });
    colecao->IniciaPolling();
    ASSERT_TRUE(esperar([&] { return !linha->armada(); }, 30000)) << rastro().toStdString();
    ASSERT_TRUE(procuraVeio) << rastro().toStdString();
    ASSERT_TRUE(esperar([&] { return colecao->Count() == 1; }, 30000)) << rastro().toStdString();
    EXPECT_EQ(ambiente->contexto->Comunicacao(), ContextoMonitor::ComunicacaoTCPLib);
    EXPECT_TRUE(colecao->PortaAberta()) << rastro().toStdString();
    // The one failure said is the start's.
    EXPECT_EQ(
        gravadora.debug.filter(QStringLiteral("the communication port did not open")).size(), 1)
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
