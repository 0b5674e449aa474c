// Terminals loaded from a seeded database of each engine configure simulated
// terminals of the simulator program over a pseudo-terminal (serial library)
// and over TCP (TCP library); the simulator then holds exactly these bytes.
#include "../zarvo/SimProcesso.h"
#include "AmbienteTerminal.h"

#include <ZarvoBibliotecas.h>

namespace {

// Runs the terminal code against a separate simulator process, for each database engine, and
// compares what arrived there with what was expected. The fixture starts the simulator with
// terminal 1 on a serial pseudo-terminal and terminal 3 on TCP, then gives the context both
// transport libraries. Each test inserts its terminal row, chooses the communication mode and
// opens the line before a CZarvo sends anything. Results are read back over the simulator's
// control channel and not from the sender. In the event-library test, MotorEventos calls back into
// the same CZarvo that the test drives.
class NoSimulador : public teste::TesteBanco
{
protected:
    void SetUp() override
    {
        teste::TesteBanco::SetUp();
        // A skip or fatal failure in the base SetUp returns only from there, so it has to be asked
        // for here. Leaving early keeps ambiente null, which TearDown allows for.
        if (IsSkipped() || HasFatalFailure())
            return;
        garantirAplicacao();
        ambiente = std::make_unique<AmbienteZarvo>(&conexao());
        // Chosen before the start because it is written into the simulator's configuration; the
        // TCP tests later open this same port.
        porta = portaLivre();
        INICIAR_SIMULADOR(sim,
            QStringLiteral("[simulator]\nserial={dir}/ttyZ1\ncontrol={dir}/controle\n"
                           "tcp=127.0.0.1:%1\n"
                           "[terminal.1]\nlink=serial\nprofile=classico\n"
                           "[terminal.3]\nlink=tcp\nprofile=zarvonet3\n")
                .arg(porta));
        // Points serial port 1 at the simulator's pseudo-terminal, so it has to be set before
        // InicializarComunicacao opens that port.
        qputenv("PORTARIS_ZARVO_COM1", sim.caminho(QStringLiteral("ttyZ1")).toLocal8Bit());
        ambiente->contexto->DefinirSerial(zarvo::abrirZarvo2K());
        ambiente->contexto->DefinirTcp(zarvo::abrirZarvoTcp());
    }
    void TearDown() override
    {
        if (ambiente) {
            // Communication ends while the context still exists, and the environment goes before
            // the base class takes down the connection it was built on.
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
            ambiente.reset();
        }
        teste::TesteBanco::TearDown();
    }

    void inserirZarvo(quint8 numero)
    {
        const QVariantMap colunas = zarvoPadrao(numero);
        inserir(QStringLiteral("Zarvos"), colunas);
    }

    // Sends the whole configuration and checks what the terminal holds.
    void configurarEConferir(quint8 numero)
    {
        // A failed ASSERT leaves only this helper, not the test. Both callers have it as their
        // last statement, so nothing runs on after a failure.
        CZarvo z(*ambiente->contexto);
        const ResultadoZarvo r = z.Create(numero);
        ASSERT_TRUE(r.ok) << r.descricao.toStdString();
        ASSERT_TRUE(z.EnviaConfiguracao());
        ASSERT_TRUE(z.EnviaConfiguracaoOnOff());
        ASSERT_TRUE(z.EnviaRelogio(false));
        ASSERT_TRUE(z.EnviaMensagem(0));
        ASSERT_TRUE(z.EnviaCfgEntrada(0));
        ASSERT_TRUE(z.BipCurto());

        // Each line is padded to 16 characters. Block 104 is therefore 16 + 16 + 1 = 33 bytes, and
        // block 114 is 8 + 4 * 16 = 72.
        const QByteArray l1("   BEM VINDO    "), l2("PASSE O CARTAO  ");
        const std::vector<std::pair<int, QByteArray>> esperados = {
            { 100,
                bytes({ 1, 0, 2, 0, 5, 1, 1, 1, 0, 1, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 20, 1, 1, 1, 0, 0, 0, 10, 0, 0, 0,
                    0 }) },
            { 114, bytes({ 1, 20, 130, 10, 1, 130, 5, 17 }) + l1 + l2 + l1 + l2 },
            { 101, bytes({ 31, 12, 26, 23, 59 }) },
            { 104, l1 + l2 + char(255) },
            { 107, bytes({ 0, 0, 2, 0, 0 }) },
        };
        // EXPECT lets the remaining blocks be compared after one differs. The simulator answers in
        // lower-case hex, the form toHex gives.
        for (const auto &[codigo, bloco] : esperados)
            EXPECT_EQ(sim.controle(QStringLiteral("block %1 %2").arg(numero).arg(codigo)),
                QStringLiteral("OK ") + QString::fromLatin1(bloco.toHex()))
                << "block " << codigo;
        EXPECT_TRUE(
            sim.controle(QStringLiteral("state %1").arg(numero)).startsWith(QStringLiteral("OK")));
    }

    std::unique_ptr<AmbienteZarvo> ambiente;
    SimProcesso sim;
    quint16 porta = 0;
};

TEST_P(NoSimulador, OverAPseudoTerminal)
{
    inserirZarvo(1);
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoSerial });
    ASSERT_NE(modZarvo2K::InicializarComunicacao(*ambiente->contexto, 1, 9600), 0);
    configurarEConferir(1);
}

TEST_P(NoSimulador, OverTcp)
{
    inserirZarvo(3);
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCP });
    ASSERT_EQ(modZarvo2K::InicializarComunicacao(*ambiente->contexto, porta, 9600), 1);
    // InicializarComunicacao can return 1 before the terminal is connected, so sending waits until
    // terminal 3 reports its connection.
    ASSERT_TRUE(
        esperar([this] { return modZarvo2K::VerificarConexaoZarvo(*ambiente->contexto, 3) == 1; }));
    configurarEConferir(3);
}

// The polling engine's part in communication mode 2, as far as the offline
// work needs it: stored records arrive as tickets and are answered with the
// result of storing them; the acknowledgement of the first half of an
// extended list sends the second.
class MotorEventos final : public IEventos
{
public:
    // Not owned. While it is null, Ack and Ticket return at once and leave answerAck as it came;
    // Connected is noted all the same.
    CZarvo *zarvo = nullptr;
    int tickets = 0, recusados = 0, acks136 = 0;
    bool conectado = false;

    void Ack(std::int32_t, std::uint8_t command) override
    {
        if (command != 136 || zarvo == nullptr)
            return;
        ++acks136;
        if (!zarvo->Offline().Pacote1Enviado) {
            // Set before sending, so that EnviaLista goes on with the second half. The second
            // acknowledgement then finds it true and sends nothing more, which ends the list at
            // two packets.
            zarvo->Offline().Pacote1Enviado = true;
            EXPECT_TRUE(zarvo->EnviaLista());
        }
    }
    void Nack(std::int32_t, std::uint8_t) override { }
    void Timeout(std::int32_t, std::uint8_t) override { }
    void Data(std::int32_t, std::uint8_t, const ZarvoBytes &) override { }
    void Ticket(std::int32_t, const ZarvoBytes &record, bool &answerAck) override
    {
        if (zarvo == nullptr || record.size() < 16 || record[0] != 2)
            return;
        ++tickets;
        const QByteArray registro(reinterpret_cast<const char *>(record.data()), 16);
        // The result of storing is the answer to the terminal: on false the record is kept there
        // and offered again.
        answerAck = zarvo->RecolheBilhetesOFF(registro, record[1] == 0);
        recusados += answerAck ? 0 : 1;
    }
    void Connected(std::int32_t) override { conectado = true; }
    void Disconnected(std::int32_t) override { }
};

TEST_P(NoSimulador, EventLibraryRecordsAreStoredOnceAndAnExtendedListGoesInTwoPackets)
{
    inserirZarvo(3);
    exec(QStringLiteral("UPDATE Zarvos SET NumDigitos = 16 WHERE Numero = 3"));
    exec(QStringLiteral("UPDATE Configuracoes SET ListaOffline = 0"));
    exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
    const qint64 p = valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toLongLong();
    exec(QStringLiteral(
             "INSERT INTO Funcionarios (COD_PESSOA, Nome, Bloqueado) VALUES (?, 'Ana', ?)"),
        { p, false });
    exec(QStringLiteral(
             "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline, SemDigital) "
             "VALUES ('12345', '12345', ?, ?, 0)"),
        { p, true });

    MotorEventos motor;
    auto interface = zarvo::criarZarvoInterface();
    // The sink is registered before the line is opened, or the Connected event awaited below could
    // be missed.
    interface->Advise(&motor);
    ambiente->contexto->Estado().DefinirObjetoEventos(std::move(interface));
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    ASSERT_EQ(modZarvo2K::InicializarComunicacao(*ambiente->contexto, porta, 9600), 1);
    ASSERT_TRUE(esperar([&] { return motor.conectado; }));
    CZarvo z(*ambiente->contexto);
    ASSERT_TRUE(z.Create(3).ok);
    z.Modelo().ZarvoNet3 = true;
    ambiente->contexto->Conhecidos().DefinirLinhaAcesso(3, true);

    // The table is away: the first ticket is refused and offered again.
    exec(QStringLiteral("ALTER TABLE Bilhetes RENAME TO BilhetesFora"));
    // Handed over only now that the table is away, so the first ticket cannot be stored.
    motor.zarvo = &z;
    ASSERT_EQ(
        sim.controle(QStringLiteral("offline 3 10 12345 2024-04-30T08:00")), QStringLiteral("OK"));
    ASSERT_EQ(
        sim.controle(QStringLiteral("offline 3 11 12345 2024-04-30T17:00")), QStringLiteral("OK"));
    // Bringing the table back before a refusal was seen could let both records be stored at the
    // first try, and the repeat would go untested.
    ASSERT_TRUE(esperar([&] { return motor.recusados >= 1; }));
    exec(QStringLiteral("ALTER TABLE BilhetesFora RENAME TO Bilhetes"));
    ASSERT_TRUE(
        esperar([&] { return valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")).toInt() == 2; },
            15000));
    // Two rows alone do not prove the end of the exchange. With offline=0 the simulator has
    // nothing left to offer, so the checks below see the final state.
    ASSERT_TRUE(esperar([&] {
        return sim.controle(QStringLiteral("state 3")).contains(QStringLiteral("offline=0"));
    }));
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(Ordem) FROM Bilhetes")).toInt(), 2)
        << "each record once";
    EXPECT_EQ(valor(QStringLiteral("SELECT Tipo FROM Bilhetes WHERE Ordem = 1")).toInt(), 10);

    const CZarvo::ListaOfflineMontada lista = z.MontarListaOffline();
    ASSERT_EQ(lista.registro.size(), 131072);
    // Has to be false for the first packet; left true, Ack would take its acknowledgement for the
    // last one and the second half would not be sent.
    z.Offline().Pacote1Enviado = false;
    ASSERT_TRUE(z.EnviaLista());
    ASSERT_TRUE(esperar([&] { return motor.acks136 == 2; }));
    EXPECT_EQ(sim.controle(QStringLiteral("block 3 136")),
        QStringLiteral("OK ") + QString::fromLatin1(lista.registro.toHex()));
    EXPECT_EQ(lista.registro.left(9), QByteArray::fromHex("000000000001234565"));

    // motor and z are locals, while the context lives on until TearDown. Both links are cut here
    // so that closing the line cannot call into objects that are gone.
    motor.zarvo = nullptr;
    ambiente->contexto->Conhecidos().Esquecer();
    ambiente->contexto->Estado().ObjetoEventos()->Advise(nullptr);
}

PORTARIS_AMBOS_MOTORES(NoSimulador);

} // namespace
