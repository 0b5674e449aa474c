// A newer biometric terminal over the event library (communication mode 2)
// against the simulator program on a real socket: the board's model and
// version asked with built packets and answered by data events, the
// identification and verification modes, the settings block and the
// no-finger list arriving at the terminal.
#include "AmbienteTerminal.h"

#include "SimuladorEventos.h"
#include <InterfaceBioVestrel.h>

namespace {

// Receives the library's events, counts the data events by command and hands each payload to the
// terminal object, whose buffer the test then parses.
class Eventos final : public EventosSimulador
{
public:
    // Not owned. It is null until criarTerminal has finished and again before the terminal is
    // destroyed; events in between are still counted.
    CZarvo *zarvo = nullptr;
    std::map<int, int> dados; // data events by command

    void Data(std::int32_t, std::uint8_t c, const ZarvoBytes &d) override
    {
        ++dados[c];
        if (zarvo)
            zarvo->setBufferRecebidoTCP(bytesDoEvento(d));
    }
    void Ticket(std::int32_t, const ZarvoBytes &, bool &ack) override { ack = true; }
};

// Fixture with one simulated terminal, number 3, on a real socket. SetUp connects it,
// criarTerminal then stores its row and builds the CZarvo, and the test pairs each request with
// resposta, or with simulador to see what arrived.
class BioTCP : public teste::TesteBanco
{
protected:
    void SetUp() override
    {
        teste::TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        garantirAplicacao();
        ambiente = std::make_unique<AmbienteZarvo>(&conexao());
        ambiente->contexto->Conhecidos().Esquecer();
        ASSERT_TRUE(ligarSimuladorEventos(*ambiente->contexto, sim,
            QStringLiteral("[terminal.3]\nlink=tcp\nprofile=acesso2\n"), &eventos));
        ASSERT_TRUE(esperar([&] { return eventos.conectados > 0; }));
    }
    void TearDown() override
    {
        if (ambiente) {
            // The order matters: events stop reaching the terminal object, then the communication
            // ends, then the terminal goes, and last the environment whose context it uses.
            eventos.zarvo = nullptr;
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
            z.reset();
            ambiente.reset();
        }
        teste::TesteBanco::TearDown();
    }

    void criarTerminal(const QVariantMap &mudar)
    {
        QVariantMap colunas = zarvoPadrao(3);
        // Keys in mudar replace the default columns of the same name.
        colunas.insert(mudar);
        inserir(QStringLiteral("Zarvos"), colunas);
        z = std::make_unique<CZarvo>(*ambiente->contexto);
        ASSERT_TRUE(z->Create(3).ok);
        eventos.zarvo = z.get();
    }
    // The next data event of this command; its payload is then the buffer.
    bool resposta(int comando)
    {
        // The count is taken on entry, so this has to be called right after the request; an event
        // handled before then would not be seen as new.
        const int antes = eventos.dados[comando];
        return esperar([&] { return eventos.dados[comando] > antes; });
    }
    // Waits until the control command answers "OK <esperado>".
    bool simulador(const QString &comando, const QString &esperado)
    {
        QString ultimo;
        // The terminal handles a frame some time after it was sent, so the question is repeated
        // until the answer fits; the last answer is reported on failure.
        const bool ok = esperar([&] {
            ultimo = sim.controle(comando);
            return ultimo == QStringLiteral("OK ") + esperado;
        });
        if (!ok)
            ADD_FAILURE() << comando.toStdString() << " -> " << ultimo.toStdString();
        return ok;
    }

    Eventos eventos;
    std::unique_ptr<AmbienteZarvo> ambiente;
    std::unique_ptr<CZarvo> z;
    SimProcesso sim;
};

// Follows the order the terminal needs: firmware version, board model, board version, then modes,
// settings and list.
TEST_P(BioTCP, BoardIdentifiedModesSettingsAndNoFingerListArrive)
{
    criarTerminal(
        { { QStringLiteral("UsaBiometria"), true }, { QStringLiteral("EquipamentoBiometria"), 1 },
            { QStringLiteral("HabilitaIdentificacao"), true },
            { QStringLiteral("HabilitaVerificacao"), false },
            { QStringLiteral("GanhoBio"), QVariant() } });
    // Three exempt cards, stored out of order, and card 8, which is not exempt and must not reach
    // the list.
    for (const auto &[codigo, semDigital] :
        { std::pair { QStringLiteral("100000"), 1 }, std::pair { QStringLiteral("42"), 1 },
            std::pair { QStringLiteral("7"), 1 }, std::pair { QStringLiteral("8"), 0 } })
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline, SemDigital, "
                            "EnviadoListaSemDigital) "
                            "VALUES (?, ?, ?, ?, 0)"),
            { codigo, codigo, false, semDigital });

    // The firmware answer makes it a newer board (version 6, LC technology).
    qint32 alta = 0, baixa = 0, variacao = 0;
    // This only sends the question; the values come from the event, which LerVersaoFirmware reads
    // out of the buffer.
    ASSERT_TRUE(z->RecebeVersaoFirmware(alta, baixa, variacao));
    ASSERT_TRUE(resposta(250));
    z->LerVersaoFirmware(z->BufferRecebidoTCP());
    ASSERT_EQ(z->Biometria().VersaoSuperior, 6);

    qint32 modelo = 0;
    ASSERT_TRUE(z->VerificaModeloPlacaBio(modelo));
    EXPECT_EQ(z->Biometria().RequisicaoAtual, 1);
    // The board is asked in two steps: the packet goes out first, and a second request fetches its
    // answer as event 240.
    ASSERT_TRUE(z->SolicitaRespostaRequisicao());
    ASSERT_TRUE(resposta(240));
    ASSERT_TRUE(z->TratarModeloBio(z->BufferRecebidoTCP()));
    EXPECT_EQ(z->Biometria().ModeloBio, QStringLiteral("96"));

    ASSERT_TRUE(z->RequisitaVersaoPlacaBio());
    ASSERT_TRUE(z->SolicitaRespostaRequisicao());
    ASSERT_TRUE(resposta(240));
    // Status at index 1, the version's digits in bytes 2 to 5.
    EXPECT_EQ(z->BufferRecebidoTCP().left(6),
        QByteArray("\x02\x01"
                   "0601"));
    EXPECT_EQ(InterfaceBioVestrel::TratarRespostaVersaoPlaca(z->BufferRecebidoTCP()),
        QStringLiteral("06.01"));

    ASSERT_TRUE(z->ConfiguraIdentificacaoVerificacao());
    // The modes 1,0 are identification on and verification off, as stored above; the dash shows
    // that no settings have arrived yet.
    simulador(QStringLiteral("bio 3"),
        QStringLiteral("model=96 version=6.1 modes=1,0 settings=- users=0"));

    ASSERT_TRUE(z->EnviaConfigBiometrica());
    simulador(QStringLiteral("bio 3"),
        QStringLiteral(
            "model=96 version=6.1 modes=1,0 settings=0228140805281e000005054600000000 users=0"));

    z->Biometria().BioPossuiListaSemDigital = true;
    z->Biometria().BioPossuiListaExtendidaSemDigital = true; // the list of 500
    // The cards were stored with EnviadoListaSemDigital 0, so the list counts as changed until it
    // has been sent.
    ASSERT_TRUE(z->ListaSemDigitalFoiAtualizada());
    ASSERT_TRUE(z->EnviarListaUsuariosBioSemDigital());
    // The cards arrive in numeric order, 7, 42, 100000; as text, 100000 would come first.
    simulador(QStringLiteral("nofinger 3"), QStringLiteral("129:0300:7,42,100000"));
    const QString bloco = sim.controle(QStringLiteral("block 3 129"));
    // Three characters of "OK " and two hex digits for each of 2502 bytes: two for the count, low
    // byte first (0300 is 3), and 500 entries of five.
    EXPECT_EQ(bloco.size(), 3 + 2 * 2502);
    EXPECT_TRUE(bloco.startsWith(QStringLiteral("OK 0300000000000700000000420000100000ffff")));
    EXPECT_FALSE(z->ListaSemDigitalFoiAtualizada());
}

PORTARIS_AMBOS_MOTORES(BioTCP);

} // namespace
