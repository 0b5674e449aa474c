// The maintenance connection manager opening links to simulated terminals in
// each link kind: serial and modem over a pseudo-terminal (the simulator's
// scripted Hayes modem), TCP and the event library's blocking class over
// sockets, and the in-process loopback. What is checked is the sequence of
// status events and that the command object can then really talk.
#include "Ambiente.h"

#include "transport/CGerenteConexao.h"
#include "transport/CZarvoConexaoSerial.h"
#include "transport/CZarvoConexaoTCPIP.h"
#include "transport/CZarvoConexaoTCPLib.h"
#include "transport/ErroZarvo.h"
#include <SimLoopback.h>

#include <QRegularExpression>
#include <QTimer>

namespace {

using Eventos = std::vector<std::pair<int, int>>; // terminal, status

// Each test registers terminals, selects some, runs Iniciar and compares the recorded status
// pairs. Iniciar returns when the run is over, so the events can be compared right after it.
class Gerente : public ComSimulador
{
protected:
    void SetUp() override
    {
        // The base must run first: it picks the TCP port used on the next line, starts the
        // simulator and puts the recorders into the context. Serial port 1 is the one it maps to
        // the simulator's pseudo-terminal.
        ComSimulador::SetUp();
        contexto.Estado().RegistrarPortaAberta({ .Serial = 1, .TCPIP = porta });
        contexto.DefinirLinha({ .PortaModem = 1 });
        criar();
    }
    void TearDown() override
    {
        // The manager goes before the base closes the libraries, because its destructor still
        // takes links back and closes the line. Tests that delete it themselves set the pointer to
        // null, which makes this delete harmless.
        delete gerente;
        gerente = nullptr;
        zarvos.reset();
        ComSimulador::TearDown();
    }

    void criar()
    {
        gerente = new CGerenteConexao(contexto);
        zarvos = std::make_shared<CZarvos>(contexto);
        gerente->setZarvosCadastrados(zarvos);
        // This connection is made before any a test adds, and Qt calls slots in the order of
        // connection, so a status is recorded before a test's own handler reacts to it.
        QObject::connect(gerente, &CGerenteConexao::StatusChanged,
            [this](qint32 t, qint32 s, const QString &texto) {
                EXPECT_TRUE(texto.isEmpty());
                eventos.emplace_back(t, s);
            });
    }

    std::shared_ptr<CZarvoGerenciador> cadastrar(
        int numero, int meio, const QString &fone = QString())
    {
        // The medium is 0 for serial, 1 for modem, 2 for TCP and 3 for the event library; the
        // telephone number matters to the modem cases only.
        auto z = zarvos->Add(numero);
        z->MeioComunicacao = meio;
        z->Fone = fone;
        return z;
    }

    void selecionar(std::initializer_list<int> numeros)
    {
        // The index is the terminal number, so numbers must lie between 0 and 254. The mask starts
        // out empty on each call, which makes a new selection replace the earlier one.
        std::vector<bool> s(255, false);
        for (int n : numeros)
            s[std::size_t(n)] = true;
        gerente->setZarvosSelecionados(s);
    }

    // Sends the empty command 10, the one the manager probes with, through the terminal's own
    // object, so it succeeds only while that object holds a working link.
    bool ping(CZarvoGerenciador &z) { return z.Enviar(QByteArray(), 10, 0); }

    // A plain pointer, because some tests destroy the manager in the middle of a run and watch
    // what happens.
    CGerenteConexao *gerente = nullptr;
    std::shared_ptr<CZarvos> zarvos;
    Eventos eventos;
};

TEST_F(Gerente, SerialTerminalsShareOnePortOpenedOnce)
{
    auto z1 = cadastrar(1, 0);
    auto z2 = cadastrar(2, 0);
    selecionar({ 1, 2 });
    EXPECT_FALSE(ping(*z1)) << "no link before the manager hands one over";
    ASSERT_TRUE(gerente->Iniciar());
    // Terminal 2 starts only after terminal 1 has its final status 12, and it goes from 0 straight
    // to 12 on the line that is already open.
    EXPECT_EQ(eventos, (Eventos { { 1, 0 }, { 1, 12 }, { 2, 0 }, { 2, 12 } }));
    EXPECT_EQ(serial->contar(QStringLiteral("InicializaCom 1 9600")), 1);
    EXPECT_EQ(gerente->EstadoConexao(2), CGerenteConexao::EstadoZarvoRespondeu);
    EXPECT_TRUE(ping(*z1));
    QByteArray firmware;
    EXPECT_TRUE(z2->Receber(firmware, 250, 16));
    // The first byte of the reply tells the simulated profiles apart: 18 for terminal 2, 14 for
    // terminal 3 in the TCP test. It shows that the right terminal answered.
    EXPECT_EQ(quint8(firmware[0]), 18);

    delete gerente;
    gerente = nullptr;
    EXPECT_FALSE(ping(*z1)) << "the manager takes the links back when it goes";
    // Read after the refused ping, so it also shows that the ping never reached the library: the
    // closing call is still the last entry.
    EXPECT_EQ(serial->chamadas.last(), QStringLiteral("FinalizaCom"));
}

TEST_F(Gerente, SerialTerminalThatDoesNotAnswerGetsElevenAfterThreePings)
{
    auto z = cadastrar(1, 0);
    selecionar({ 1 });
    // The terminal must be silenced before Iniciar, or it would answer the first ping. The port
    // itself still opens, which is why the result is 11 and not the 1 of a port that fails.
    ASSERT_EQ(sim.controle(QStringLiteral("silent 1 on")), QStringLiteral("OK"));
    gerente->Iniciar();
    EXPECT_EQ(eventos, (Eventos { { 1, 0 }, { 1, 11 } }));
    // Counted before the ping below, so that only the manager's own attempts are in the number.
    EXPECT_EQ(serial->contar(QStringLiteral("Envia_Dados 1 10")), 3);
    EXPECT_FALSE(ping(*z));
    EXPECT_EQ(gerente->EstadoConexao(1), CGerenteConexao::EstadoAguardandoZarvo);
}

TEST_F(Gerente, SerialPortThatDoesNotOpen)
{
    // The variable gives port 7 a device path that does not exist, and the next line makes 7 the
    // registered serial port in place of 1.
    qputenv("PORTARIS_ZARVO_COM7", "/nonexistent/ttyZ7");
    contexto.Estado().RegistrarPortaAberta({ .Serial = 7, .TCPIP = porta });
    cadastrar(1, 0);
    selecionar({ 1 });
    gerente->Iniciar();
    EXPECT_EQ(eventos, (Eventos { { 1, 0 }, { 1, 1 } }));
}

TEST_F(Gerente, TcpTerminalAnsweringTheFirstProbe)
{
    auto z = cadastrar(3, 2);
    selecionar({ 3 });
    gerente->Iniciar();
    // TCP has the extra status 8 between the start and the answer, which the serial sequence
    // lacks.
    EXPECT_EQ(eventos, (Eventos { { 3, 0 }, { 3, 8 }, { 3, 12 } }));
    EXPECT_EQ(tcp->contar(QStringLiteral("InicializaCom")), 1);
    QByteArray firmware;
    EXPECT_TRUE(z->Receber(firmware, 250, 16));
    EXPECT_EQ(quint8(firmware[0]), 14);
}

TEST_F(Gerente, TcpTerminalThatStaysSilentTimesOut)
{
    cadastrar(4, 2);
    selecionar({ 4 });
    ASSERT_EQ(sim.controle(QStringLiteral("silent 4 on")), QStringLiteral("OK"));
    // A short limit keeps the test quick, since a silent terminal uses up the whole wait.
    gerente->setTimeoutConexaoTCPIP(1);
    gerente->Iniciar();
    EXPECT_EQ(eventos, (Eventos { { 4, 0 }, { 4, 8 }, { 4, 11 } }));
}

TEST_F(Gerente, TimeoutZeroProbesAtMostOnce)
{
    cadastrar(9, 2); // no such terminal connects
    selecionar({ 9 });
    gerente->setTimeoutConexaoTCPIP(0);
    gerente->Iniciar();
    EXPECT_EQ(eventos, (Eventos { { 9, 0 }, { 9, 8 }, { 9, 11 } }));
    // Even with no time to wait, one probe goes out and the sequence still ends with 11, so a
    // limit of 0 does not skip the terminal.
    EXPECT_EQ(tcp->contar(QStringLiteral("Envia_Dados 9 10")), 1);
}

TEST_F(Gerente, EventLibraryTerminalProbedWithItsIdentification)
{
    auto z = cadastrar(4, 3);
    selecionar({ 4 });
    gerente->Iniciar();
    EXPECT_EQ(eventos, (Eventos { { 4, 0 }, { 4, 8 }, { 4, 12 } }));
    QByteArray firmware;
    ASSERT_TRUE(z->Receber(firmware, 250, 16));
    EXPECT_EQ(firmware.size(), 16);
    EXPECT_TRUE(tcp->chamadas.isEmpty()) << "the event library has its own listening port";
}

TEST_F(Gerente, CancelDuringTheWaitStopsWithoutAnotherStatusAndReleasesTheAdapters)
{
    auto z3 = cadastrar(3, 2);
    cadastrar(9, 2);
    cadastrar(20, 2);
    selecionar({ 3, 9, 20 });
    QObject::connect(
        gerente, &CGerenteConexao::StatusChanged, [this](qint32 t, qint32 s, const QString &) {
            // The zero timer puts the cancel into the event loop, so it runs while the manager is
            // waiting and not inside the signal that reported the status. With the manager as
            // context object, the timer would be dropped if the manager were gone.
            if (t == 9 && s == CGerenteConexao::StatusAguardandoZarvo)
                QTimer::singleShot(0, gerente, [this] { gerente->setCancelar(true); });
        });
    gerente->Iniciar();
    // Terminals are handled in ascending order: 3 is finished, 9 is stopped without a closing
    // status, and 20 is never started.
    EXPECT_EQ(eventos, (Eventos { { 3, 0 }, { 3, 8 }, { 3, 12 }, { 9, 0 }, { 9, 8 } }));
    EXPECT_FALSE(gerente->Iniciar()) << "a cancelled manager cannot connect again";
    EXPECT_TRUE(ping(*z3)) << "a link handed over before the cancel stays with its terminal";
}

TEST_F(Gerente, StartingAgainFromInsideTheWaitIsRefused)
{
    cadastrar(9, 2);
    selecionar({ 9 });
    gerente->setTimeoutConexaoTCPIP(1);
    // Optional, so that a nested call that never ran (no value) is not mistaken for one that ran
    // and was refused (false).
    std::optional<bool> aninhado;
    QObject::connect(
        gerente, &CGerenteConexao::StatusChanged, [&](qint32, qint32 s, const QString &) {
            if (s == CGerenteConexao::StatusAguardandoZarvo)
                QTimer::singleShot(0, gerente, [&] { aninhado = gerente->Iniciar(); });
        });
    EXPECT_TRUE(gerente->Iniciar());
    EXPECT_EQ(aninhado, std::optional<bool>(false));
    EXPECT_EQ(eventos, (Eventos { { 9, 0 }, { 9, 8 }, { 9, 11 } }));
    // The handler is still connected and starts another nested call during this run; that changes
    // the variable only after it was checked above.
    EXPECT_TRUE(gerente->Iniciar()) << "once finished it may run again";
}

TEST_F(Gerente, ManagerDeletedFromInsideTheWait)
{
    cadastrar(9, 2);
    cadastrar(10, 2);
    selecionar({ 9, 10 });
    QObject::connect(
        gerente, &CGerenteConexao::StatusChanged, [&](qint32, qint32 s, const QString &) {
            // The timer has no context object because its handler destroys the manager. The
            // deletion happens in the event loop, after the signal has returned, and clearing the
            // pointer keeps TearDown from deleting twice.
            if (s == CGerenteConexao::StatusAguardandoZarvo)
                QTimer::singleShot(0, [&] {
                    delete gerente;
                    gerente = nullptr;
                });
        });
    // The copy serves only to make the call. Once Iniciar returns it points to a destroyed object
    // and must not be used again.
    CGerenteConexao *proprio = gerente;
    EXPECT_TRUE(proprio->Iniciar());
    EXPECT_EQ(gerente, nullptr);
    // Terminal 9 gets no final status and terminal 10 is never started, so the run ends as soon as
    // the manager is gone.
    EXPECT_EQ(eventos, (Eventos { { 9, 0 }, { 9, 8 } }));
}

TEST_F(Gerente, TerminalMissingFromTheRegisterOrSelectionTooLongRaises)
{
    cadastrar(1, 0);
    selecionar({ 5 });
    EXPECT_THROW(gerente->Iniciar(), ErroZarvo);
    selecionar({ 1 });
    EXPECT_TRUE(gerente->Iniciar()) << "an error does not leave the manager marked as running";
    // Only terminal 1 appears: the run that raised for the unregistered 5 reported no status
    // before the error.
    EXPECT_EQ(eventos, (Eventos { { 1, 0 }, { 1, 12 } }));
    try {
        // A mask of 256 has an index 255, one past the highest terminal number allowed. The
        // failure line below is reached only if the setter does not throw.
        gerente->setZarvosSelecionados(std::vector<bool>(256, false));
        ADD_FAILURE() << "index 255 was accepted";
    } catch (const ErroZarvo &e) {
        EXPECT_EQ(e.numero(), ErroZarvo::ForaDoIntervalo);
    }
}

class GerenteModem : public Gerente
{
protected:
    // This takes effect because the scenario is built in SetUp, after construction, when virtual
    // calls already reach this class.
    bool modem() const override { return true; }
};

struct CasoModem
{
    const char *fone;
    Eventos esperados;
    const char *discagem;
};

TEST_F(GerenteModem, DialResultsGiveTheirStatusesAndEachCallStartsOnAFreshLine)
{
    // The simulator's dial table gives 555 BUSY, 556 NO CARRIER, 557 NO DIALTONE and 558 RING,
    // which end in 7, 5, 6 and no further status; unlisted numbers connect and end in 12. In the
    // last row the line break inside the number is dropped before dialling. Left in, it would end
    // the dial command and let ATH34 pass as a command of its own.
    const CasoModem casos[] = {
        { "1234", { { 1, 0 }, { 1, 2 }, { 1, 4 }, { 1, 12 } }, "Modem_Str ATDP1234" },
        { "555", { { 1, 0 }, { 1, 2 }, { 1, 4 }, { 1, 7 } }, "Modem_Str ATDP555" },
        { "556", { { 1, 0 }, { 1, 2 }, { 1, 4 }, { 1, 5 } }, "Modem_Str ATDP556" },
        { "557", { { 1, 0 }, { 1, 2 }, { 1, 4 }, { 1, 6 } }, "Modem_Str ATDP557" },
        { "558", { { 1, 0 }, { 1, 2 }, { 1, 4 } }, "Modem_Str ATDP558" }, // ring: nothing more
        { "12\r\nATH34", { { 1, 0 }, { 1, 2 }, { 1, 4 }, { 1, 12 } }, "Modem_Str ATDP12ATH34" },
    };
    std::vector<int> pausas;
    // Replaces the real pause, so the test does not sleep and can check the length that was asked
    // for.
    gerente->setPausa([&](int ms) { pausas.push_back(ms); });
    auto z = cadastrar(1, 1);
    selecionar({ 1 });
    bool primeiro = true;
    for (const CasoModem &c : casos) {
        SCOPED_TRACE(c.fone);
        // The same manager serves all rows, so the three records are emptied to leave only what
        // this call did.
        eventos.clear();
        serial->chamadas.clear();
        pausas.clear();
        z->Fone = QString::fromLatin1(c.fone);
        gerente->Iniciar();
        EXPECT_EQ(eventos, c.esperados);
        EXPECT_EQ(serial->contar(QString::fromLatin1(c.discagem)), 1)
            << serial->chamadas.join(QLatin1Char('|')).toStdString();
        // The first call finds no line open. From the second on, the old line is closed, one pause
        // of 2000 ms is requested, and the port is opened again in modem mode at 2400.
        if (!primeiro) {
            EXPECT_EQ(pausas, std::vector<int> { 2000 });
            // Stops the test before the two indexed reads below if there are fewer entries than
            // they need.
            ASSERT_GE(serial->chamadas.size(), 2);
            EXPECT_EQ(serial->chamadas[0], QStringLiteral("FinalizaCom"));
            EXPECT_EQ(serial->chamadas[1], QStringLiteral("InicializaComModem 1 2400"));
        }
        primeiro = false;
    }
    z->Fone = QStringLiteral("1234");
    eventos.clear();
    gerente->Iniciar();
    EXPECT_TRUE(ping(*z)) << "frames pass once the modem connected";
}

TEST_F(GerenteModem, ToneDiallingAndAModemThatNeverAnswersTheDial)
{
    // DefinirLinha gets the modem port again together with the tone setting, which turns the dial
    // command from ATDP into ATDT.
    contexto.DefinirLinha({ .PortaModem = 1, .DiscagemTom = true });
    qint64 agora = 0;
    // Each reading moves the clock on by 5000, so the wait for the modem runs out after a few
    // readings and not in real time.
    gerente->setRelogio([&] { return agora += 5000; });
    cadastrar(1, 1, QStringLiteral("559"));
    selecionar({ 1 });
    gerente->Iniciar();
    // The dial table answers 559 with HELLO, which is none of the known results. The wait goes on
    // until the clock ends it, and the status is the general 1, not 5, 6 or 7.
    EXPECT_EQ(eventos, (Eventos { { 1, 0 }, { 1, 2 }, { 1, 4 }, { 1, 1 } }));
    EXPECT_EQ(serial->contar(QStringLiteral("Modem_Str ATDT559")), 1);
    EXPECT_EQ(gerente->EstadoConexao(1), CGerenteConexao::EstadoDiscado);
}

TEST_F(GerenteModem, ModemRefusingItsInitialisation)
{
    contexto.DefinirLinha({ .PortaModem = 1, .StringInicializacaoModem = "NOT A COMMAND" });
    cadastrar(1, 1, QStringLiteral("1234"));
    selecionar({ 1 });
    gerente->Iniciar();
    // The missing 4 shows that nothing was dialled: a refused initialisation ends the attempt with
    // the modem port open, as the state below confirms.
    EXPECT_EQ(eventos, (Eventos { { 1, 0 }, { 1, 2 }, { 1, 1 } }));
    EXPECT_EQ(gerente->EstadoConexao(1), CGerenteConexao::EstadoModemAberto);
}

// The in-process loopback: a modem terminal and then a serial one on the same
// adapter, which must change its mode and so reopen the line.
TEST(GerenteLoopback, ModemThenSerialReopensTheLineInItsNewMode)
{
    garantirAplicacao();
    ContextoMonitor contexto;
    SimMotor motor;
    motor.adicionar(1, *PerfilFirmware::porNome(QStringLiteral("classico")));
    motor.adicionar(2, *PerfilFirmware::porNome(QStringLiteral("acesso2")));
    auto gravada = std::make_shared<BibliotecaGravada>(std::make_shared<SimLoopback>(motor, false));
    contexto.DefinirSerial(gravada);
    // Serial and modem get different port numbers, 3 and 4, so the recorded calls show which
    // setting each opening used.
    contexto.Estado().RegistrarPortaAberta({ .Serial = 3 });
    contexto.DefinirLinha({ .PortaModem = 4 });
    {
        CGerenteConexao gerente(contexto);
        auto zarvos = std::make_shared<CZarvos>(contexto);
        zarvos->Add(1)->MeioComunicacao = 1;
        zarvos->Add(2)->MeioComunicacao = 0;
        gerente.setZarvosCadastrados(zarvos);
        gerente.setPausa([](int) {});
        // A mask may be shorter than the full range: three entries cover terminals 1 and 2, and
        // index 0 is cleared because no terminal 0 is registered.
        std::vector<bool> selecao(3, true);
        selecao[0] = false;
        gerente.setZarvosSelecionados(selecao);
        Eventos eventos;
        QObject::connect(&gerente, &CGerenteConexao::StatusChanged,
            [&](qint32 t, qint32 s, const QString &) { eventos.emplace_back(t, s); });
        gerente.Iniciar();
        EXPECT_EQ(
            eventos, (Eventos { { 1, 0 }, { 1, 2 }, { 1, 4 }, { 1, 12 }, { 2, 0 }, { 2, 12 } }));
        // Keeps only the opening and closing calls. The list is taken while the manager still
        // exists, before its destructor can add a closing call.
        const QStringList aberturas = gravada->chamadas.filter(
            QRegularExpression(QStringLiteral("^(Inicializa|Finaliza)")));
        EXPECT_EQ(aberturas,
            (QStringList { QStringLiteral("InicializaComModem 4 2400"),
                QStringLiteral("FinalizaCom"), QStringLiteral("InicializaCom 3 9600") }));
    }
}

} // namespace

// ---- The three adapters on their own ----------------------------------------

namespace {

// Records the event library's blocking interface. The real call is an argument of anotar and so
// runs first: an entry appears after the call has returned, and none appears if it throws.
class BlockingGravado final : public IBlockingInterface
{
public:
    explicit BlockingGravado(std::unique_ptr<IBlockingInterface> real)
        : m_real(std::move(real))
    { }
    QStringList chamadas;
    ZarvoBytes ultimoPacote;

    bool InitComm(std::int32_t port) override
    {
        return anotar(QStringLiteral("InitComm"), m_real->InitComm(port));
    }
    bool FinishComm() override
    {
        return anotar(QStringLiteral("FinishComm"), m_real->FinishComm());
    }
    bool SendData(std::int32_t t, std::uint8_t c, const ZarvoBytes &p, std::uint8_t n) override
    {
        // Kept before forwarding, so the padded packet can be checked whatever the library
        // returns; only the latest one is held.
        ultimoPacote = p;
        return anotar(QStringLiteral("SendData %1 %2").arg(t).arg(c), m_real->SendData(t, c, p, n));
    }
    bool ReceiveData(std::int32_t t, std::uint8_t c, ZarvoBytes &p, std::int32_t l) override
    {
        return anotar(QStringLiteral("ReceiveData %1 %2 %3").arg(t).arg(c).arg(l),
            m_real->ReceiveData(t, c, p, l));
    }
    bool ReceiveDataNoResponse(
        std::int32_t t, std::uint8_t c, ZarvoBytes &p, std::int32_t l) override
    {
        return anotar(QStringLiteral("ReceiveDataNoResponse %1 %2 %3").arg(t).arg(c).arg(l),
            m_real->ReceiveDataNoResponse(t, c, p, l));
    }
    bool SendResponse(std::int32_t t, std::uint8_t r) override
    {
        return anotar(
            QStringLiteral("SendResponse %1 %2").arg(t).arg(r), m_real->SendResponse(t, r));
    }
    bool Conectado(std::int32_t t) override { return m_real->Conectado(t); }
    std::int32_t Porta() const override { return m_real->Porta(); }
    void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) override
    {
        chamadas.append(QStringLiteral("DefinirTerminais %1").arg(terminais.size()));
        m_real->DefinirTerminais(terminais);
    }

private:
    // Hands the result back unchanged, which lets each method record and return in one statement.
    bool anotar(const QString &c, bool r)
    {
        chamadas.append(c);
        return r;
    }
    std::unique_ptr<IBlockingInterface> m_real;
};

// The terminals live in an in-process engine, so adapter tests on the loopback need no simulator
// program; the event library test starts one itself.
class Adaptadores : public ::testing::Test
{
protected:
    void SetUp() override
    {
        garantirAplicacao();
        motor.adicionar(1, *PerfilFirmware::porNome(QStringLiteral("classico")));
        motor.adicionar(3, *PerfilFirmware::porNome(QStringLiteral("zarvonet3")));
    }
    SimMotor motor;
};

TEST_F(Adaptadores, SerialAndTcpAdaptersOverTheLoopback)
{
    auto serialLib
        = std::make_shared<BibliotecaGravada>(std::make_shared<SimLoopback>(motor, false));
    // The flag selects the kind of loopback: false stands behind the serial adapter, true behind
    // the TCP one.
    auto tcpLib = std::make_shared<BibliotecaGravada>(std::make_shared<SimLoopback>(motor, true));
    CZarvoConexaoSerial serial(serialLib);
    CZarvoConexaoTCPIP tcp(tcpLib);
    EXPECT_EQ(serial.NumPorta(), 1);
    EXPECT_EQ(serial.Velocidade(), 9600);
    EXPECT_FALSE(serial.Modem());

    // On a closed port both adapters return false without calling the library, unlike the event
    // library adapter in the next test.
    EXPECT_FALSE(serial.FinalizarPorta()) << "closed: nothing to close";
    EXPECT_FALSE(tcp.FinalizarPorta());
    EXPECT_TRUE(serialLib->chamadas.isEmpty());
    EXPECT_TRUE(tcpLib->chamadas.isEmpty());

    ASSERT_TRUE(serial.InicializarPorta());
    ASSERT_TRUE(tcp.InicializarPorta());
    ZarvoBytes bytes { 1, 2 };
    // Run with the ports open, so the refusals come from the buffer methods themselves and not
    // from a missing line.
    EXPECT_FALSE(serial.EnviarBuffer(1, 10, bytes, 2));
    EXPECT_FALSE(serial.ReceberBuffer(1, 250, bytes, 16));
    EXPECT_FALSE(tcp.EnviarBuffer(3, 10, bytes, 2));
    EXPECT_FALSE(tcp.ReceberBuffer(3, 250, bytes, 16));
    EXPECT_EQ(serialLib->chamadas, QStringList { QStringLiteral("InicializaCom 1 9600") })
        << "the buffers call nothing";

    EXPECT_TRUE(serial.Enviar(1, 10, QByteArray(), 0));
    QByteArray r;
    EXPECT_TRUE(tcp.Receber(3, 250, r, 16));
    EXPECT_EQ(quint8(r[0]), 14);
    EXPECT_TRUE(serial.EnviarResposta(1, 6));
    EXPECT_TRUE(tcp.EnviarResposta(3, 6));
    EXPECT_EQ(serialLib->chamadas.last(), QStringLiteral("Envia_Resposta 0 6"))
        << "the serial link sends the byte only";
    EXPECT_EQ(tcpLib->chamadas.last(), QStringLiteral("Envia_Resposta 3 6"));
    // Both adapters are given protocol 5: TCP passes it on, while serial replaces it with 0. The
    // results are not checked, only the recorded arguments.
    tcp.ReceberENaoResponder(3, 204, r, 16, 5);
    EXPECT_EQ(tcpLib->chamadas.last(), QStringLiteral("Recebe_Dados_E_Nao_Responde 3 204 16 5"));
    serial.ReceberENaoResponder(1, 204, r, 16, 5);
    EXPECT_EQ(serialLib->chamadas.last(), QStringLiteral("Recebe_Dados_E_Nao_Responde 1 204 16 0"));

    serial.setNumPorta(1);
    EXPECT_TRUE(serial.PortaAberta()) << "the same port keeps the line open";
    serial.setNumPorta(2);
    EXPECT_FALSE(serial.PortaAberta()) << "another port closes it first";
    EXPECT_EQ(serialLib->chamadas.last(), QStringLiteral("FinalizaCom"));
    tcp.setNumPorta(5);
    EXPECT_TRUE(tcp.PortaAberta()) << "the TCP adapter only stores the new port";

    // Both modem calls go through one loop so that number and text of the error are checked alike
    // for each.
    for (const auto &chamada : { std::function<void()>([&] { tcp.EnviarStringModem("AT"); }),
             std::function<void()>([&] { tcp.ReceberRetornoModem(); }) }) {
        try {
            chamada();
            ADD_FAILURE() << "a TCP link has no modem";
        } catch (const ErroZarvo &e) {
            EXPECT_EQ(e.numero(), -1);
            EXPECT_EQ(e.descricao(), QStringLiteral("Não implementado nessa classe"));
        }
    }
}

TEST_F(Adaptadores, EventLibraryAdapterPadsPayloadsAndAlwaysFinishes)
{
    SimProcesso sim;
    const quint16 porta = portaLivre();
    INICIAR_SIMULADOR(sim, cenarioPadrao(porta));
    BlockingGravado *gravado = nullptr;
    // The factory runs inside the adapter's constructor. The plain pointer is taken before
    // ownership moves to the adapter, so it is valid only as long as the adapter lives.
    CZarvoConexaoTCPLib lib([&] {
        auto g = std::make_unique<BlockingGravado>(zarvo::criarBlockingInterface());
        gravado = g.get();
        return g;
    });
    ASSERT_NE(gravado, nullptr);
    lib.FinalizarPorta();
    EXPECT_EQ(gravado->chamadas, QStringList { QStringLiteral("FinishComm") })
        << "closing always reaches the library";
    lib.setNumPorta(porta);
    ASSERT_TRUE(lib.InicializarPorta());
    // The adapter listens and the simulated terminal connects to it, so opening the port is not
    // enough: the sends below need terminal 3 to be connected first.
    ASSERT_TRUE(esperar([&] { return lib.VerificarConexao(3); }));

    // The length decides what is sent, not the text: with 0 the payload is dropped, and with 5 the
    // two characters below are followed by three zero bytes.
    EXPECT_TRUE(lib.Enviar(3, 26, QByteArray("ignored"), 0));
    EXPECT_TRUE(gravado->ultimoPacote.empty()) << "length 0: an empty array";
    lib.Enviar(3, 104, QByteArray("AB"), 5);
    EXPECT_EQ(gravado->ultimoPacote, (ZarvoBytes { 'A', 'B', 0, 0, 0 })) << "missing bytes go as 0";

    QByteArray texto("old");
    EXPECT_TRUE(lib.Receber(3, 250, texto, 16));
    EXPECT_EQ(texto.size(), 16);
    EXPECT_FALSE(lib.ReceberENaoResponder(3, 204, texto, 16, 0)) << "no stored record";
    // A failed read still replaces the old text with as many zero bytes as were requested, so
    // callers must go by the result and not by the text.
    EXPECT_EQ(texto, QByteArray(16, '\0')) << "the text follows the array whatever the result";
    EXPECT_FALSE(lib.ReceberENaoResponder(3, 204, texto, 0, 0));
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_TRUE(lib.EnviarResposta(3, 6));
    EXPECT_THROW(lib.EnviarStringModem("AT"), ErroZarvo);
}

TEST(AdaptadorSemBiblioteca, EventLibraryAdapterWithoutItsLibrary)
{
    // The path does not exist, so creating the library fails. The constructor does not pass the
    // error on but keeps its text for ErroCriacao.
    CZarvoConexaoTCPLib lib([]() -> std::unique_ptr<IBlockingInterface> {
        return zarvo::criarBlockingInterface(QStringLiteral("/nonexistent/libZarvoCom.so"));
    });
    EXPECT_FALSE(lib.ErroCriacao().isEmpty());
    QByteArray texto("kept");
    ZarvoBytes bytes;
    EXPECT_FALSE(lib.Receber(3, 250, texto, 16));
    EXPECT_FALSE(lib.ReceberBuffer(3, 250, bytes, 16));
    // Without a library the caller's text is left alone, whereas a failed read on a loaded library
    // overwrites it.
    EXPECT_EQ(texto, QByteArray("kept"));
    EXPECT_FALSE(lib.FinalizarPorta());
    EXPECT_THROW(lib.InicializarPorta(), zarvo::ErroBiblioteca)
        << "the loading error reaches the first real use";
}

} // namespace
