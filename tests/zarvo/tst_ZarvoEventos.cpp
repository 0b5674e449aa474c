// The event library (communication mode 2) against the zarvo-sim program:
// events come on the event loop after the call, tickets are answered, and an
// extended list goes in two packets.
#include "../CaminhoConstruido.h"
#include "ColetorEventos.h"
#include "SimProcesso.h"

#include <ZarvoBibliotecas.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

class Eventos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        garantirAplicacao();
        const quint16 porta = portaLivre();
        ASSERT_TRUE(
            sim.iniciar(QStringLiteral("[simulator]\ncontrol={dir}/controle\ntcp=127.0.0.1:%1\n"
                                       "[terminal.3]\nlink=tcp\nprofile=zarvonet3\n"
                                       "[terminal.7]\nlink=tcp\nprofile=acesso2\n")
                            .arg(porta)));
        zarvo = zarvo::criarZarvoInterface(portaris::teste::CaminhoConstruido(ZARVOCOM_PATH));
        zarvo->Advise(&coletor);
        ASSERT_TRUE(chamar([&] { return zarvo->InitComm(porta); }));
        ASSERT_TRUE(coletor.esperar(QStringLiteral("Connected"), 3));
        ASSERT_TRUE(coletor.esperar(QStringLiteral("Connected"), 7));
    }
    void TearDown() override
    {
        if (zarvo)
            zarvo->FinishComm();
        EXPECT_EQ(coletor.dentroDeChamada, 0) << "an event arrived inside a call";
    }

    // Every call of the library goes through here, so that an event delivered
    // inside it is seen.
    bool chamar(const std::function<bool()> &f)
    {
        coletor.emChamada = true;
        const bool r = f();
        coletor.emChamada = false;
        return r;
    }

    SimProcesso sim;
    Coletor coletor;
    std::unique_ptr<IZarvo> zarvo;
};

TEST_F(Eventos, OutcomesArriveAsEventsAfterTheCall)
{
    ASSERT_TRUE(chamar([&] { return zarvo->SendData(3, 10, {}, 0); }));
    EXPECT_TRUE(coletor.eventos.empty()) << "nothing is delivered before the event loop runs";
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Ack"), 3, 10));

    ASSERT_TRUE(chamar([&] { return zarvo->SendData(3, 101, { 31, 2, 24, 10, 0 }, 0); }));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Nack"), 3, 101));

    ASSERT_TRUE(chamar([&] { return zarvo->ReceiveData(7, 250, 16); }));
    const auto dados = coletor.esperar(QStringLiteral("Data"), 7, 250);
    ASSERT_TRUE(dados);
    ASSERT_EQ(dados->dados.size(), 16u);
    EXPECT_EQ(dados->dados[0], 18);

    EXPECT_FALSE(chamar([&] { return zarvo->SendData(9, 10, {}, 0); }))
        << "terminal 9 is not connected";
    ASSERT_EQ(sim.controle(QStringLiteral("silent 7 on")), QStringLiteral("OK"));
    ASSERT_TRUE(chamar([&] { return zarvo->SendData(7, 26, {}, 0); }));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Timeout"), 7, 26));
}

TEST_F(Eventos, TicketsAreAcknowledgedOrRefusedByTheHandler)
{
    ASSERT_EQ(sim.controle(QStringLiteral("card 3 2 31415")), QStringLiteral("OK"));
    const auto online = coletor.esperar(QStringLiteral("Ticket"), 3);
    ASSERT_TRUE(online);
    ASSERT_EQ(online->dados.size(), 24u);
    EXPECT_EQ(online->dados[0], 1);
    EXPECT_EQ(online->dados[2], 3) << "card at reader 2";
    EXPECT_EQ(online->dados[3], 66);

    // A stored record refused stays in the terminal and comes again; accepted, it leaves.
    int oferecido = 0;
    coletor.aceitarTicket = [&](const ZarvoBytes &) {
        return ++oferecido > 1;
    };
    ASSERT_EQ(sim.controle(QStringLiteral("offline 7 11 99887766 2024-04-30T18:00")),
        QStringLiteral("OK"));
    const auto recusado = coletor.esperar(QStringLiteral("Ticket"), 7);
    ASSERT_TRUE(recusado);
    ASSERT_EQ(recusado->dados.size(), 16u);
    EXPECT_EQ(recusado->dados[2], 11);
    EXPECT_TRUE(esperar([&] {
        return sim.controle(QStringLiteral("state 7")).contains(QStringLiteral("offline=1"));
    }));
    const auto aceito = coletor.esperar(QStringLiteral("Ticket"), 7);
    ASSERT_TRUE(aceito);
    EXPECT_EQ(aceito->dados, recusado->dados);
    EXPECT_TRUE(esperar([&] {
        return sim.controle(QStringLiteral("state 7")).contains(QStringLiteral("offline=0"));
    }));
}

TEST_F(Eventos, ExtendedListGoesInTwoPacketsTheSecondAfterTheFirstIsAcknowledged)
{
    ZarvoBytes lista(131072);
    for (std::size_t i = 0; i < lista.size(); ++i)
        lista[i] = static_cast<std::uint8_t>(i * 7);
    const ZarvoBytes p0(lista.begin(), lista.begin() + 65536),
        p1(lista.begin() + 65536, lista.end());

    ASSERT_TRUE(chamar([&] { return zarvo->SendData(3, 136, p1, 1); }));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Nack"), 3, 136))
        << "the second packet alone is refused";

    ASSERT_TRUE(chamar([&] { return zarvo->SendData(3, 136, p0, 0); }));
    ASSERT_TRUE(coletor.esperar(QStringLiteral("Ack"), 3, 136));
    ASSERT_TRUE(chamar([&] { return zarvo->SendData(3, 136, p1, 1); }));
    ASSERT_TRUE(coletor.esperar(QStringLiteral("Ack"), 3, 136));
    const QString bloco = sim.controle(QStringLiteral("block 3 136"));
    EXPECT_EQ(bloco,
        QStringLiteral("OK ")
            + QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(lista.data()), 131072).toHex()));
}

// A terminal that hears no answer to a ticket sends it again, the same, with
// its sequence number: the answer was lost with a dropped link, or the
// handler was still at work. The repeat is answered as the first was and
// never handed over a second time; the next card is a new ticket.
TEST_F(Eventos, ARepeatedTicketIsHandedOverOnceAndAnsweredAgain)
{
    const auto enviados = [&] {
        return sim.controle(QStringLiteral("traffic 3"))
            .section(QStringLiteral("tx_frames="), 1)
            .section(QLatin1Char(' '), 0, 0)
            .toInt();
    };
    const auto respostas = [&] {
        return sim.controle(QStringLiteral("log 3")).count(QStringLiteral("ticket-answer:"));
    };
    struct Caso
    {
        const char *nome;
        // Run by the handler before it answers.
        std::function<void()> enquantoDecide;
        int respostas; // answers the terminal hears: the first is lost with the link
    };
    const std::vector<Caso> casos {
        { "the link drops before the answer",
            [&] { EXPECT_EQ(sim.controle(QStringLiteral("drop 3 200")), QStringLiteral("OK")); },
            1 },
        { "the handler takes longer than the terminal waits",
            [&] {
                const int antes = enviados();
                ASSERT_TRUE(sim.controle(QStringLiteral("clock advance 4000"))
                                .startsWith(QLatin1String("OK")));
                // The repeat is on its way before the first answer goes.
                for (int i = 0; i < 100000 && enviados() == antes; ++i) { }
                EXPECT_GT(enviados(), antes);
            },
            2 },
    };
    int cartao = 27182;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(sim.controle(QStringLiteral("clock set 2026-03-02T10:00:00"))
                        .startsWith(QLatin1String("OK")));
        const int antes = respostas();
        bool primeiro = true;
        coletor.aceitarTicket = [&](const ZarvoBytes &) {
            if (std::exchange(primeiro, false))
                caso.enquantoDecide();
            return true;
        };
        ASSERT_EQ(sim.controle(QStringLiteral("card 3 2 %1").arg(++cartao)), QStringLiteral("OK"));
        ASSERT_TRUE(coletor.esperar(QStringLiteral("Ticket"), 3));
        EXPECT_TRUE(esperar([&] {
            return respostas() >= antes + caso.respostas
                && sim.controle(QStringLiteral("state 3")).contains(QStringLiteral("events=0"));
        }));
        EXPECT_TRUE(std::none_of(coletor.eventos.begin(), coletor.eventos.end(),
            [](const Evento &e) { return e.nome == QStringLiteral("Ticket"); }))
            << "handed over twice";

        ASSERT_EQ(sim.controle(QStringLiteral("card 3 2 %1").arg(++cartao)), QStringLiteral("OK"));
        const auto seguinte = coletor.esperar(QStringLiteral("Ticket"), 3);
        ASSERT_TRUE(seguinte);
        coletor.eventos.clear();
        ASSERT_EQ(sim.controle(QStringLiteral("clock free")).left(2), QStringLiteral("OK"));
    }
}

// The waits of a terminal given up (as the monitor does when the terminal
// speaks while its command waits for an answer) end with no event of their
// own: neither the answer that comes later nor the time-out is handed over,
// and later commands have theirs.
TEST_F(Eventos, WaitsGivenUpEndWithNoEventOfTheirOwn)
{
    // Terminal 7's answer comes late; silent terminal 3's never comes.
    ASSERT_EQ(sim.controle(QStringLiteral("ack 7 delay 300 1")), QStringLiteral("OK"));
    ASSERT_TRUE(chamar([&] { return zarvo->SendData(7, 10, {}, 0); }));
    ASSERT_EQ(sim.controle(QStringLiteral("silent 3 on")), QStringLiteral("OK"));
    ASSERT_TRUE(chamar([&] { return zarvo->SendData(3, 26, {}, 0); }));
    (void)chamar([&] {
        zarvo->DesistirDasEsperas(7);
        zarvo->DesistirDasEsperas(3);
        return true;
    });
    // Sent after them: their events would come ahead of these.
    ASSERT_TRUE(chamar([&] { return zarvo->SendData(3, 27, {}, 0); }));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Timeout"), 3, 27));
    ASSERT_TRUE(chamar([&] { return zarvo->SendData(7, 18, {}, 0); }));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Ack"), 7, 18));
    for (const Evento &e : coletor.eventos)
        ADD_FAILURE() << "unexpected " << e.nome.toStdString() << " of terminal " << e.terminal
                      << ", command " << e.comando;
}

TEST_F(Eventos, ADroppedTerminalIsReportedAndComesBack)
{
    ASSERT_EQ(sim.controle(QStringLiteral("disconnect 7 200")), QStringLiteral("OK"));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Disconnected"), 7));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Connected"), 7));
    ASSERT_TRUE(chamar([&] { return zarvo->SendData(7, 10, {}, 0); }));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Ack"), 7, 10));
}

} // namespace
