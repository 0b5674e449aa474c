// The serial, modem, TCP and blocking COM links, loaded by name as the
// monitor loads them, against the zarvo-sim program.
#include "../CaminhoConstruido.h"
#include "SimProcesso.h"

#include <ZarvoBibliotecas.h>
#include <ZarvoStatus.h>

#include <gtest/gtest.h>

namespace {

// The .arg calls fill %1 with the port and %2 with the literal true or false; {dir} passes through
// unchanged. The tests lean on this layout: terminals 1 and 2 answer on the serial line, 3 and 4
// over TCP, and terminal 1 starts with two stored records, whose first numbers are 10 and 11.
QString cenario(quint16 portaTcp, bool modem = false)
{
    return QStringLiteral("[simulator]\n"
                          "serial={dir}/ttyZ1\n"
                          "control={dir}/controle\n"
                          "tcp=127.0.0.1:%1\n"
                          "modem=%2\n"
                          "dial=\"555=BUSY;556=NO CARRIER\"\n"
                          "[terminal.1]\nlink=serial\nprofile=classico\n"
                          "offline=\"10 4321 2024-04-30T08:00;11 4321 2024-04-30T17:00\"\n"
                          "[terminal.2]\nlink=serial\nprofile=acesso2\nsensors=1,0,1\n"
                          "[terminal.3]\nlink=tcp\nprofile=zarvonet3\n"
                          "[terminal.4]\nlink=tcp\nprofile=bio\n")
        .arg(portaTcp)
        .arg(modem ? QStringLiteral("true") : QStringLiteral("false"));
}

// Passes the block's own size as the length, so a call with {} sends a command with no data. The
// argument order differs from Envia_Dados, which takes the data before the command.
int envia(zarvo::BibliotecaZarvo &b, int terminal, int comando, QByteArray dados)
{
    return b.Envia_Dados(terminal, dados, comando, int(dados.size()), 0);
}

// Google Test builds a new fixture for each test, so every test gets its own simulator and port.
// SetUp opens no library; a test opens those it needs.
class Links : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The port comes before the scenario, which has it written in. modem() is asked here and
        // not in a constructor, where the override of a derived fixture would not yet be reached.
        garantirAplicacao();
        porta = portaLivre();
        INICIAR_SIMULADOR(sim, cenario(porta, modem()));
        // The path exists only once the simulator has its directory, and must be in place before a
        // test opens serial port 1.
        qputenv("PORTARIS_ZARVO_COM1", sim.caminho(QStringLiteral("ttyZ1")).toLocal8Bit());
    }
    void TearDown() override
    {
        // Runs even after a failed ASSERT in the test; a pointer is still null when the test never
        // opened that library.
        if (serial)
            serial->FinalizaCom();
        if (tcp)
            tcp->FinalizaCom();
    }
    virtual bool modem() const { return false; }

    // Returns void because the ASSERT macros need it. The terminals connect to the library's port
    // in their own time, so the wait covers both 3 and 4 before a test talks to either.
    void abrirTcp()
    {
        tcp = zarvo::abrirZarvoTcp(portaris::teste::CaminhoConstruido(ZARVO_TCP_PATH));
        ASSERT_EQ(tcp->InicializaCom(porta, 9600), 1);
        ASSERT_TRUE(esperar([&] { return tcp->Conectado(3) == 1 && tcp->Conectado(4) == 1; }));
    }

    // Members are destroyed in reverse order, so both libraries go before the simulator they talk
    // to.
    SimProcesso sim;
    quint16 porta = 0;
    std::unique_ptr<zarvo::BibliotecaZarvo> serial, tcp;
};

TEST_F(Links, SerialCommandIsAcknowledgedReplyArrivesSilenceFailsWithinItsWait)
{
    serial = zarvo::abrirZarvo2K(portaris::teste::CaminhoConstruido(ZARVO2K_PATH));
    ASSERT_EQ(serial->InicializaCom(1, 9600), 1);
    EXPECT_EQ(envia(*serial, 1, 10, {}), ZARVO_ENVIADO);
    // Two non-zero bytes far apart in 50 make a shifted or shortened block show up in the
    // simulator's hex dump.
    QByteArray bloco(50, '\0');
    bloco[18] = 1;
    bloco[45] = 10;
    EXPECT_EQ(envia(*serial, 2, 100, bloco), ZARVO_ENVIADO);
    EXPECT_EQ(sim.controle(QStringLiteral("block 2 100")),
        QStringLiteral("OK ") + QString::fromLatin1(bloco.toHex()));

    // Larger than the 16 bytes asked for, to show that the reply is copied in without shrinking
    // the buffer.
    QByteArray r(22, ' ');
    EXPECT_EQ(serial->Recebe_Dados(2, r, 250, 16, 0), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 18);
    EXPECT_EQ(r.size(), 22) << "the caller's buffer keeps its size";
    EXPECT_EQ(serial->Recebe_Dados(2, r, 208, 3, 0), ZARVO_RECEBIDO);
    // One byte per sensor, matching sensors=1,0,1 of terminal 2 in the scenario.
    EXPECT_EQ(r.left(3).toHex(), QByteArray("010001"));

    EXPECT_EQ(envia(*serial, 9, 10, {}), ZARVO_SEM_CONFIRMACAO) << "no terminal 9 on the line";
    ASSERT_EQ(sim.controle(QStringLiteral("silent 1 on")), QStringLiteral("OK"));
    EXPECT_EQ(envia(*serial, 1, 10, {}), ZARVO_SEM_CONFIRMACAO);
    // Filled with a visible value so that any write by the failed receive would be noticed.
    QByteArray nada(16, 'x');
    EXPECT_EQ(serial->Recebe_Dados(1, nada, 250, 16, 0), ZARVO_SEM_RESPOSTA);
    EXPECT_EQ(nada, QByteArray(16, 'x')) << "a failed receive leaves the buffer alone";
    EXPECT_EQ(sim.controle(QStringLiteral("silent 1 off")), QStringLiteral("OK"));
    EXPECT_EQ(envia(*serial, 1, 8, {}), ZARVO_ENVIADO) << "the line recovers after stale frames";
}

TEST_F(Links, SerialStoredRecordsAreTakenOnlyWhenAnswered)
{
    serial = zarvo::abrirZarvo2K(portaris::teste::CaminhoConstruido(ZARVO2K_PATH));
    ASSERT_EQ(serial->InicializaCom(1, 9600), 1);
    QByteArray r;
    // The receive leaves the answer to Envia_Resposta. After 21 the same record, 10, is read
    // again; after 6 the next read gives 11.
    ASSERT_EQ(serial->Recebe_Dados_E_Nao_Responde(1, r, 204, 16, 0), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 10);
    EXPECT_EQ(serial->Envia_Resposta(0, 21), 1) << "any answer but 6 keeps the record";
    ASSERT_EQ(serial->Recebe_Dados_E_Nao_Responde(1, r, 204, 16, 0), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 10);
    EXPECT_EQ(serial->Envia_Resposta(0, 6), 1);
    // Recebe_Dados answers by itself, so this one call takes record 11 and the next finds none.
    ASSERT_EQ(serial->Recebe_Dados(1, r, 204, 16, 0), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 11);
    EXPECT_EQ(serial->Recebe_Dados(1, r, 204, 16, 0), ZARVO_SEM_DADOS);
    EXPECT_TRUE(sim.controle(QStringLiteral("state 1")).contains(QStringLiteral("offline=0")));
}

TEST_F(Links, TcpTerminalsConnectIdentifyAndAnswer)
{
    abrirTcp();
    EXPECT_EQ(tcp->Conectado(1), 0) << "a serial terminal never connects over TCP";
    EXPECT_EQ(envia(*tcp, 3, 26, {}), ZARVO_ENVIADO);
    EXPECT_EQ(envia(*tcp, 1, 26, {}), ZARVO_NAO_CONECTADO);
    QByteArray r;
    EXPECT_EQ(tcp->Recebe_Dados(3, r, 250, 16, 0), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 14);
    EXPECT_EQ(tcp->Recebe_Dados(4, r, 218, 27, 0), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 3);
    // The same request as above, which succeeded with 27: a reply whose length is not the one
    // asked for is reported as invalid.
    EXPECT_EQ(tcp->Recebe_Dados(4, r, 218, 23, 0), ZARVO_RESPOSTA_INVALIDA)
        << "asked for another length";

    ASSERT_EQ(sim.controle(QStringLiteral("card 3 1 4455")), QStringLiteral("OK"));
    EXPECT_EQ(tcp->Recebe_Dados(3, r, 215, 1, 0), ZARVO_RECEBIDO);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(tcp->Recebe_Dados(3, r, 207, 22, 0), ZARVO_RECEBIDO);
    // The digits of card 4455 stand one per byte after the first two bytes: 04 04 05 05.
    EXPECT_EQ(r.left(6).toHex(), QByteArray("024204040505"));

    ASSERT_EQ(sim.controle(QStringLiteral("silent 4 on")), QStringLiteral("OK"));
    EXPECT_EQ(envia(*tcp, 4, 10, {}), ZARVO_SEM_CONFIRMACAO);
    EXPECT_EQ(tcp->Recebe_Dados(4, r, 250, 16, 0), ZARVO_SEM_RESPOSTA);

    ASSERT_EQ(sim.controle(QStringLiteral("disconnect 3 300")), QStringLiteral("OK"));
    // The drop has to be seen first; otherwise the next wait could be satisfied by the old
    // connection.
    EXPECT_TRUE(esperar([&] { return tcp->Conectado(3) == 0; }));
    EXPECT_TRUE(esperar([&] { return tcp->Conectado(3) == 1; })) << "the terminal comes back";
    EXPECT_EQ(envia(*tcp, 3, 10, {}), ZARVO_ENVIADO);
}

// What each library counts as gone over its links is what the terminals
// counted: every frame and byte each way, across a closing and a reopening
// of the serial line. A command answered before each count and each closing
// makes sure the simulator has read all that went before.
TEST_F(Links, TheLibrariesCountTheTrafficTheTerminalsSaw)
{
    // Builds the line the simulator would print, with directions crossed: what the library sent is
    // what the terminals received. Differences are used because the library's counters are not
    // reset along with the simulator's.
    const auto trafego = [&](const TrafegoZarvo &antes, const TrafegoZarvo &depois) {
        return QStringLiteral("OK rx_frames=%1 rx_bytes=%2 tx_frames=%3 tx_bytes=%4")
            .arg(depois.quadrosEnviados - antes.quadrosEnviados)
            .arg(depois.bytesEnviados - antes.bytesEnviados)
            .arg(depois.quadrosRecebidos - antes.quadrosRecebidos)
            .arg(depois.bytesRecebidos - antes.bytesRecebidos)
            .toStdString();
    };
    QByteArray r;

    serial = zarvo::abrirZarvo2K(portaris::teste::CaminhoConstruido(ZARVO2K_PATH));
    ASSERT_EQ(serial->InicializaCom(1, 9600), 1);
    ASSERT_EQ(sim.controle(QStringLiteral("traffic reset")), QStringLiteral("OK"));
    TrafegoZarvo antes = serial->Trafego();
    EXPECT_EQ(envia(*serial, 1, 10, {}), ZARVO_ENVIADO);
    EXPECT_EQ(serial->Recebe_Dados(2, r, 250, 16, 0), ZARVO_RECEBIDO);
    EXPECT_EQ(envia(*serial, 1, 10, {}), ZARVO_ENVIADO);
    // The starting count was taken before this closing, so the totals agree only if the library's
    // counters survive it.
    serial->FinalizaCom();
    ASSERT_EQ(serial->InicializaCom(1, 9600), 1);
    EXPECT_EQ(serial->Recebe_Dados_E_Nao_Responde(1, r, 204, 16, 0), ZARVO_RECEBIDO);
    EXPECT_EQ(serial->Envia_Resposta(0, 21), 1);
    EXPECT_EQ(envia(*serial, 1, 10, {}), ZARVO_ENVIADO);
    const std::string pelaSerial = sim.controle(QStringLiteral("traffic")).toStdString();
    EXPECT_EQ(trafego(antes, serial->Trafego()), pelaSerial);
    // Three commands and their acks; a request (3 bytes), its 16-byte reply
    // and the ack; a request, its reply and the one-byte answer.
    EXPECT_EQ(pelaSerial,
        QStringLiteral("OK rx_frames=7 rx_bytes=%1 tx_frames=5 tx_bytes=%2")
            .arg(3 * 17 + 20 + 17 + 20 + 18)
            .arg(3 * 17 + 33 + 33)
            .toStdString());

    abrirTcp();
    ASSERT_EQ(sim.controle(QStringLiteral("traffic reset")), QStringLiteral("OK"));
    antes = tcp->Trafego();
    EXPECT_EQ(envia(*tcp, 3, 26, {}), ZARVO_ENVIADO);
    EXPECT_EQ(tcp->Recebe_Dados(4, r, 250, 16, 0), ZARVO_RECEBIDO);
    ASSERT_EQ(sim.controle(QStringLiteral("card 3 1 4455")), QStringLiteral("OK"));
    EXPECT_EQ(tcp->Recebe_Dados(3, r, 207, 22, 0), ZARVO_RECEBIDO);
    EXPECT_EQ(envia(*tcp, 3, 26, {}), ZARVO_ENVIADO);
    EXPECT_EQ(
        trafego(antes, tcp->Trafego()), sim.controle(QStringLiteral("traffic")).toStdString());
    // The floor of 72 is the two replies alone, 17 + 16 and 17 + 22; the acks of the two commands
    // come on top. It keeps the equality above from passing on two empty counts.
    EXPECT_GT(tcp->Trafego().bytesRecebidos - antes.bytesRecebidos, 17u + 16 + 17 + 22);
}

TEST_F(Links, BlockingClassOfTheComLibrary)
{
    auto b = zarvo::criarBlockingInterface(portaris::teste::CaminhoConstruido(ZARVOCOM_PATH));
    ASSERT_TRUE(b->InitComm(porta));
    ASSERT_TRUE(esperar([&] { return b->Conectado(3); }));
    ZarvoBytes probe;
    EXPECT_TRUE(b->ReceiveData(3, 201, probe, 5));
    ASSERT_EQ(probe.size(), 5u);
    EXPECT_EQ(probe[0], 3);
    EXPECT_TRUE(b->SendData(3, 101, { 1, 5, 24, 10, 30 }, 0));
    EXPECT_FALSE(b->SendData(3, 101, { 31, 2, 24, 10, 30 }, 0))
        << "the terminal refuses 31 February";
    ZarvoBytes vazio;
    // The scenario gives stored records to terminal 1 alone, so terminal 3 has none to hand over.
    EXPECT_FALSE(b->ReceiveDataNoResponse(3, 204, vazio, 16)) << "no stored record";
    EXPECT_TRUE(b->SendResponse(3, 6));
    EXPECT_TRUE(b->FinishComm());
    EXPECT_FALSE(b->Conectado(3));
}

TEST_F(Links, MissingLibraryOrFunctionIsAnErrorOfTheCall)
{
    // Opening a missing path does not throw; the error comes from the first call that needs the
    // library.
    auto ausente = zarvo::abrirZarvo2K(QStringLiteral("/nonexistent/libZarvo2K.so"));
    EXPECT_THROW(ausente->InicializaCom(1, 9600), zarvo::ErroBiblioteca);
    auto semModem = zarvo::abrirZarvoTcp(portaris::teste::CaminhoConstruido(ZARVO_TCP_PATH));
    EXPECT_THROW(semModem->Le_Modem(), zarvo::ErroBiblioteca);
}

// Repeats the Links setup with modem=true in the scenario.
class Modem : public Links
{
protected:
    bool modem() const override { return true; }

    short resultado()
    {
        short codigo = -1;
        // The lambda keeps the code it read, so the value that ended the wait is returned without
        // a second read. If none comes in time, -1 is returned and the caller's comparison fails.
        esperar([&] { return (codigo = serial->Le_Modem()) != -1; });
        return codigo;
    }
};

TEST_F(Modem, DialsThroughResultCodesAndThenCarriesFrames)
{
    serial = zarvo::abrirZarvo2K(portaris::teste::CaminhoConstruido(ZARVO2K_PATH));
    ASSERT_EQ(serial->InicializaComModem(1, 2400), 1);
    EXPECT_EQ(envia(*serial, 1, 10, {}), ZARVO_NAO_CONECTADO) << "no frames before the carrier";
    EXPECT_EQ(serial->Le_Modem(), -1);
    EXPECT_EQ(serial->Modem_Str(QByteArray()), 0)
        << "an empty initialisation string still checks the modem";
    EXPECT_EQ(serial->Modem_Str("ATZ"), 0);
    // The scenario's dial table decides the outcome: 555 is busy, 556 has no carrier, and 1234,
    // not listed, connects.
    ASSERT_EQ(serial->Modem_Str("ATDT555"), 0);
    EXPECT_EQ(resultado(), 7) << "busy";
    ASSERT_EQ(serial->Modem_Str("ATDP556"), 0);
    EXPECT_EQ(resultado(), 3) << "no carrier";
    ASSERT_EQ(serial->Modem_Str("ATDT1234"), 0);
    EXPECT_EQ(resultado(), 12) << "connected at 9600";
    EXPECT_EQ(envia(*serial, 1, 10, {}), ZARVO_ENVIADO);
    QByteArray r;
    EXPECT_EQ(serial->Recebe_Dados(2, r, 250, 16, 0), ZARVO_RECEBIDO);
}

} // namespace
