// The online path over the event library (communication mode 2) against the
// simulator program: card reads arrive as tickets, the first decoded into
// the terminal object and the next queued; the terminal identifies itself
// through data events; the keep-alive fails while the link is down and
// works again once the terminal is back.
#include "AmbienteTerminal.h"
#include "SimuladorEventos.h"

namespace {

// The engine's event handlers, as far as this path needs them.
class Eventos final : public EventosSimulador
{
public:
    CZarvo *zarvo = nullptr;
    std::map<int, QByteArray> dados;

    void Data(std::int32_t, std::uint8_t c, const ZarvoBytes &d) override
    {
        const QByteArray b = bytesDoEvento(d);
        dados[c] = b;
        if (zarvo)
            zarvo->setBufferRecebidoTCP(b);
    }
    void Ticket(std::int32_t, const ZarvoBytes &d, bool &ack) override
    {
        if (zarvo)
            ack = zarvo->ReceberTicketOnline(bytesDoEvento(d), false);
        respostas.push_back(ack);
    }
    std::vector<bool> respostas;
};

class EventosTCP : public teste::TesteBanco
{
protected:
    void SetUp() override
    {
        teste::TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        garantirAplicacao();
        ambiente = std::make_unique<AmbienteZarvo>(&conexao());
        ASSERT_TRUE(ligarSimuladorEventos(*ambiente->contexto, sim,
            QStringLiteral("[terminal.3]\nlink=tcp\nprofile=zarvonet3\n"), &eventos));
        ASSERT_TRUE(esperar([&] { return eventos.conectados > 0; }));
        QVariantMap colunas = zarvoPadrao(3);
        colunas[QStringLiteral("Leitor2Habilitado")] = true;
        inserir(QStringLiteral("Zarvos"), colunas);
        z = std::make_unique<CZarvo>(*ambiente->contexto);
        ASSERT_TRUE(z->Create(3).ok);
        eventos.zarvo = z.get();
    }
    void TearDown() override
    {
        if (ambiente) {
            eventos.zarvo = nullptr;
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
            z.reset();
            ambiente.reset();
        }
        teste::TesteBanco::TearDown();
    }

    Eventos eventos;
    std::unique_ptr<AmbienteZarvo> ambiente;
    std::unique_ptr<CZarvo> z;
    SimProcesso sim;
};

TEST_P(EventosTCP, ASecondCardReadIsQueuedAndDecodedAlike)
{
    EXPECT_EQ(z->VerificaEstado(), CZarvo::EstadoNadaAProcessar);
    ASSERT_EQ(sim.controle(QStringLiteral("card 3 1 12345")).left(2), QStringLiteral("OK"));
    ASSERT_EQ(sim.controle(QStringLiteral("card 3 2 0000777")).left(2), QStringLiteral("OK"));
    ASSERT_TRUE(
        esperar([&] { return z->Linha().RecebeuTicketTCP && z->ExisteElementoNaFila() == 1; }));

    EXPECT_EQ(z->VerificaEstado(), 2);
    EXPECT_FALSE(z->Leitura().VeioDaFila);
    EXPECT_EQ(z->Leitura().SentidoCartao, 66);
    EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("12345"));
    const QDateTime primeiro = z->Leitura().DataHoraEvento;
    EXPECT_LT(qAbs(primeiro.secsTo(QDateTime::currentDateTime())), 120);

    EXPECT_EQ(z->VerificaEstado(), 3);
    EXPECT_TRUE(z->Leitura().VeioDaFila);
    EXPECT_EQ(z->Leitura().Leitor, 2);
    EXPECT_EQ(z->Leitura().SentidoCartao, 66);
    EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("777"));
    EXPECT_LT(qAbs(z->Leitura().DataHoraEvento.secsTo(primeiro)), 120);
}

// A card read is decided over several visits; tickets that arrive
// meanwhile (the next person's card, the door's sensor) wait in the queue
// and leave the card, reader and direction of the access under way alone,
// also while one of its commands awaits its answer. Once the terminal waits
// for events again they come in order.
TEST_P(EventosTCP, TicketsArrivingWhileAnAccessIsDecidedWaitTheirTurn)
{
    for (const qint32 estado : { qint32(estPassouCartao), qint32(estValidaAcesso),
             qint32(estLiberaAcesso), qint32(estEsperandoEventoZarvoTCPLib) }) {
        SCOPED_TRACE(estado);
        z->setEstadoAtual(estEsperaCartao);
        ASSERT_EQ(sim.controle(QStringLiteral("card 3 1 1001")).left(2), QStringLiteral("OK"));
        ASSERT_TRUE(esperar([&] { return z->Linha().RecebeuTicketTCP; }));
        ASSERT_EQ(z->VerificaEstado(), 2);
        ASSERT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("1001"));
        if (estado == estEsperandoEventoZarvoTCPLib)
            z->setProximoEstadoTCPOK(estValidaAcesso);
        else
            z->setEstadoAtual(estado);

        ASSERT_EQ(sim.controle(QStringLiteral("card 3 2 1003 67")).left(2), QStringLiteral("OK"));
        ASSERT_TRUE(esperar([&] { return z->ExisteElementoNaFila() == 1; }));
        EXPECT_FALSE(z->Linha().RecebeuTicketTCP);
        EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("1001"));
        EXPECT_EQ(z->Leitura().tipoEntrada, 2);
        EXPECT_EQ(z->Leitura().SentidoCartao, 66);

        z->setEstadoAtual(estEsperaCartao);
        EXPECT_EQ(z->VerificaEstado(), 3);
        EXPECT_TRUE(z->Leitura().VeioDaFila);
        EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("1003"));
        EXPECT_EQ(z->Leitura().SentidoCartao, 67);
        z->RemoverDaFila();
    }
}

// The simulator pushes a stored record as a ticket as soon as it has one.
// Outside the offline collection it is refused, so the terminal keeps it for
// the collection instead of deleting a record nobody stored.
TEST_P(EventosTCP, AStoredRecordOutsideTheCollectionStaysAtTheTerminal)
{
    ASSERT_EQ(sim.controle(QStringLiteral("offline 3 10 12345")).left(2), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return !eventos.respostas.empty(); }));
    EXPECT_FALSE(eventos.respostas.front());
    EXPECT_TRUE(sim.controle(QStringLiteral("state 3")).contains(QStringLiteral("offline=1")));
    EXPECT_FALSE(z->Linha().RecebeuTicketTCP);
    EXPECT_EQ(z->ExisteElementoNaFila(), 0);
}

TEST_P(EventosTCP, TheTerminalIdentifiesItselfThroughDataEvents)
{
    qint32 alta = -1, baixa = -1, variacao = -1;
    ASSERT_TRUE(z->RecebeVersaoFirmware(alta, baixa, variacao));
    ASSERT_TRUE(esperar([&] { return eventos.dados.count(250) != 0; }));
    z->LerVersaoFirmware(z->BufferRecebidoTCP());
    EXPECT_TRUE(z->Modelo().ZarvoNet3);
    const auto [comando, tamanho] = z->ComandoInformacoes();
    ASSERT_TRUE(z->RecebeInformacoesZarvo(comando, tamanho));
    ASSERT_TRUE(esperar([&, c = comando] { return eventos.dados.count(c) != 0; }));
    z->LerInformacoesZarvo(z->BufferRecebidoTCP());
    ASSERT_TRUE(z->GravarInformacoes().ok);
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT Porta_Servidor FROM InformacaoZarvoOnline WHERE NumeroZarvo = 3"))
                  .toString(),
        QStringLiteral("3570"));
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT Ip_equipamento FROM InformacaoZarvoOnline WHERE NumeroZarvo = 3"))
                  .toString(),
        QStringLiteral("10.0.0.3"));
}

TEST_P(EventosTCP, KeepAliveAcrossALinkLoss)
{
    EXPECT_TRUE(z->VerificaComunicacaoPingTCP());
    ASSERT_EQ(sim.controle(QStringLiteral("disconnect 3 1500")).left(2), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return !z->VerificaComunicacaoPingTCP(); }));
    EXPECT_TRUE(z->ManterOnline()); // the event library never says it is offline
    ASSERT_TRUE(esperar([&] { return z->VerificaComunicacaoPingTCP(); }));
}

PORTARIS_AMBOS_MOTORES(EventosTCP);

} // namespace
