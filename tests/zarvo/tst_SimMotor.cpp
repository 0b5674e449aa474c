// The simulator's engine through the in-process loopback: the command table,
// stored records, faults and the event-link tickets.
#include <InterfaceBioVestrel.h>
#include <SimBiometria.h>
#include <SimCenario.h>
#include <SimComandos.h>
#include <SimControle.h>
#include <SimLoopback.h>
#include <ZarvoStatus.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test starts with an engine whose clock stands still, two terminals of different profiles
// and an open link. The controller and the loopback hold the same engine, so a test can cause
// something by text command, read it through the link's calls and then look at the terminal's
// state directly.
class Loopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is stopped so that time stamps come out the same in each run: 1 May 2024,
        // 10:00:00 reads as bytes 01 05 18 0a 00 00. Time then moves when a test advances it or
        // when the loopback waits for an answer.
        motor.relogio().parar(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        // The result of porNome is dereferenced at once, so the name must be one it knows.
        motor.adicionar(1, *PerfilFirmware::porNome(QStringLiteral("classico")));
        motor.adicionar(2, *PerfilFirmware::porNome(QStringLiteral("acesso2")));
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a link
        // that did not open.
        ASSERT_EQ(link.InicializaCom(1, 9600), 1);
    }

    // The length passed to the link is taken from the data itself, so the two cannot disagree; an
    // empty array sends a command without payload.
    int envia(int terminal, int comando, QByteArray dados)
    {
        return link.Envia_Dados(terminal, dados, comando, int(dados.size()), 0);
    }
    // With confirma false the reply is read without an acknowledgement, which leaves a stored
    // record in the terminal to be offered again. tamanho is the reply length the caller expects.
    int recebe(int terminal, int comando, int tamanho, QByteArray &saida, bool confirma = true)
    {
        return confirma ? link.Recebe_Dados(terminal, saida, comando, tamanho, 0)
                        : link.Recebe_Dados_E_Nao_Responde(terminal, saida, comando, tamanho, 0);
    }

    // The engine must stay declared before the two members below: they are built from it, and
    // members are constructed in order of declaration and destroyed in reverse.
    SimMotor motor;
    SimControle controle { motor };
    SimLoopback link { motor, false };
};

// Every command of the table is acknowledged at each of its lengths and
// refused at a length it does not take; every reply comes at its lengths.
TEST_F(Loopback, EveryCommandOfTheTableIsAnsweredAtItsLengths)
{
    // State that lets every reply have something to say.
    ASSERT_EQ(controle.executar(QStringLiteral("card 2 1 1234")), QStringLiteral("OK"));
    // One stored record is enough for the loop below, because it reads replies without
    // acknowledging them and the record stays available for the next length.
    ASSERT_EQ(controle.executar(QStringLiteral("offline 2 10 5555 2024-04-30T08:00")),
        QStringLiteral("OK"));
    QByteArray usuario(876, '\0');
    usuario[0] = char(0xC3);
    // The user number fills bytes 5 to 12, each holding one more than a pair of digits: 01 stands
    // for 00 and 13 for 12. That gives 0000000000000012, the number used in the request below.
    for (int i = 5; i < 13; ++i)
        usuario[i] = 1;
    usuario[12] = 0x13; // user 12
    ASSERT_EQ(envia(2, 131, usuario), ZARVO_ENVIADO);
    // QByteArray(1, 10) is a single byte of value 10, not two values. With the 16 digits after it
    // the payload is 17 bytes.
    ASSERT_EQ(
        envia(2, 120, QByteArray(1, 10) + QByteArray("0000000000000012").left(16)), ZARVO_ENVIADO);
    // The number must match the user sent above, or a reply that fetches the requested user would
    // have no record to give.
    motor.terminal(2)->usuarioPedido = "0000000000000012";
    QByteArray lumo(451, '\0');
    lumo[1] = 4;
    lumo[2] = 0x12;
    lumo[3] = 0x34;
    ASSERT_EQ(envia(2, 172, lumo), ZARVO_ENVIADO);
    ASSERT_EQ(envia(2, 173, QByteArray(1, 2)), ZARVO_ENVIADO);
    ASSERT_EQ(envia(2, 125, QByteArray("\x01\x02", 2) + QByteArray(64, char(0xFF))), ZARVO_ENVIADO);

    // The loop walks the engine's own table, so a new command is covered without touching this
    // test, unless its reply needs state that is not prepared above.
    for (const sim::EntradaComando &e : sim::tabelaComandos()) {
        // An empty list of lengths means that the table fixes none; such a command is tried with 7
        // bytes, and a reply must then come back with 7 as well.
        const std::vector<int> tamanhos = e.tamanhos.empty() ? std::vector<int> { 7 } : e.tamanhos;
        for (int tamanho : tamanhos) {
            if (e.resposta) {
                QByteArray r;
                EXPECT_EQ(recebe(2, e.codigo, tamanho, r, false), ZARVO_RECEBIDO)
                    << e.nome << " " << tamanho;
                EXPECT_EQ(r.size(), tamanho) << e.nome;
            } else if (e.codigo != 136 && e.codigo != 101 && e.codigo != 117) {
                // Commands 101, 117 and 136 are left out of this branch, since a payload filled
                // with ones says little about them. The first two set the clock and the third
                // arrives in two ordered packets; tests further down send them proper data.
                EXPECT_EQ(envia(2, e.codigo, QByteArray(tamanho, char(1))), ZARVO_ENVIADO)
                    << e.nome;
            }
        }
        // Entries without a fixed length are skipped: no length is too long for them, and back()
        // on an empty vector is undefined.
        if (!e.resposta && !e.tamanhos.empty()) {
            // Beyond the largest payload the library refuses before sending.
            const int demais = e.tamanhos.back() + 1;
            // One byte more than the last listed length counts as too long, so the table must list
            // its lengths in rising order. Up to kMaxPayload the frame goes out and the terminal
            // refuses it; above that the link returns ZARVO_NADA_FEITO.
            EXPECT_EQ(envia(2, e.codigo, QByteArray(demais, '\0')),
                demais > int(zarvo::kMaxPayload) ? ZARVO_NADA_FEITO : ZARVO_RECUSADO)
                << e.nome;
        }
    }
    QByteArray nada;
    EXPECT_EQ(envia(1, 99, {}), ZARVO_RECUSADO) << "a code the terminal does not know";
    // Asking for an unknown reply ends in the same code as an empty queue, not in a refusal as for
    // the unknown command above.
    EXPECT_EQ(recebe(1, 199, 4, nada), ZARVO_SEM_DADOS);
}

TEST_F(Loopback, StoredRecordsLeaveOnlyWhenAcknowledged)
{
    // The two records are read back in the order in which they were stored. They differ in type,
    // card length and date, so a mix-up between them would show.
    ASSERT_EQ(controle.executar(QStringLiteral("offline 1 110 123456 2023-02-28T23:59")),
        QStringLiteral("OK"));
    ASSERT_EQ(controle.executar(QStringLiteral("offline 1 11 1234 2023-03-01T07:30")),
        QStringLiteral("OK"));
    QByteArray r;
    ASSERT_EQ(recebe(1, 204, 16, r, false), ZARVO_RECEBIDO);
    const QByteArray primeiro = r;
    // The first byte is the type, 110 or 6e. Day 28, month 2, year 23, hour 23 and minute 59
    // follow as 1c 02 17 17 3b. The card is packed two digits per byte at the end of eight bytes
    // filled with ff, and two zero bytes bring the record to 16.
    EXPECT_EQ(primeiro.toHex(), QByteArray("6e1c0217173b") + "ffffffffff123456" + "0000");
    ASSERT_EQ(recebe(1, 204, 16, r, false), ZARVO_RECEBIDO);
    EXPECT_EQ(r, primeiro) << "not acknowledged, so offered again";
    // This acknowledges by hand the record that the last read left open. Without it the next read
    // would give the first record a third time.
    EXPECT_EQ(link.Envia_Resposta(0, 6), 1);
    // This read acknowledges by itself, so the second record leaves the store and the read after
    // it finds nothing.
    ASSERT_EQ(recebe(1, 204, 16, r), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 11);
    EXPECT_EQ(r.mid(6, 8).toHex(), QByteArray("ffffffffffff1234"));
    EXPECT_EQ(recebe(1, 204, 16, r), ZARVO_SEM_DADOS);
    EXPECT_TRUE(motor.terminal(1)->registrosOffline.empty());
}

TEST_F(Loopback, StatusAndOnlineEventFollowWhatThePersonDid)
{
    QByteArray r;
    // The status byte is 0 while no one has done anything and 1 once the card below has been
    // presented.
    ASSERT_EQ(recebe(1, 215, 1, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r[0], 0);
    ASSERT_EQ(controle.executar(QStringLiteral("card 1 2 987")), QStringLiteral("OK"));
    ASSERT_EQ(recebe(1, 215, 1, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r[0], 1);
    ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO);
    // A card at reader 2 has type 03, where reader 1 gives 02. The direction 42 is what the card
    // command uses when none is given. The digits 9, 8 and 7 take one byte each and ff ends them.
    EXPECT_EQ(r.left(6).toHex(), QByteArray("0342090807ff"));
    // The byte after the terminator is ff too: the unused digit places are filled, not left at
    // zero.
    EXPECT_EQ(quint8(r[6]), 0xFF);
    // Day, month, year, hour, minute and second sit in bytes 16 to 21, the last six of the 22.
    EXPECT_EQ(r.mid(16).toHex(), QByteArray("010518") + "0a0000");
    EXPECT_EQ(recebe(1, 207, 22, r), ZARVO_SEM_DADOS);
}

// Each event record carries the type and direction the scenario gives: a
// sensor input reports its number as the type (8, 9, 10) and its new level
// as the direction.
TEST_F(Loopback, EventsCarryTheirTypeDirectionAndDigits)
{
    // Each case pairs a text command for terminal 1 with the start of the event record it must
    // produce.
    struct Caso
    {
        const char *comando;
        const char *inicio; // the record's first bytes, in hexadecimal
    };
    // Numbers in the commands are decimal and the expected bytes hexadecimal: direction 67 comes
    // out as 43 and key function 35 as 23. A card digit takes one byte, so 1234 becomes 01 02 03
    // 04, and ff closes the digits. The barcode 0042 keeps its leading zeros. Door 3 closing gives
    // type 8 + 2 = 0a with level 00.
    const Caso casos[] = {
        { "door 1 1 open", "0801ff" },
        { "door 1 3 close", "0a00ff" },
        { "input 1 2 1", "0901ff" },
        { "card 1 1 1234 67", "024301020304ff" },
        { "card 1 2 5 0", "030005ff" },
        { "key 1 5 35", "012305ff" },
        { "key 1 7 function", "014107ff" },
        { "key 1 12", "01ff0102ff" },
        { "turn 1 67", "0643ff" },
        { "turn 1 none", "0542ff" },
        { "barcode 1 1 0042", "024200000402ff" },
        { "finger 1 2 17", "0c260107ff" },
    };
    for (const Caso &c : casos) {
        ASSERT_EQ(controle.executar(QString::fromLatin1(c.comando)), QStringLiteral("OK"))
            << c.comando;
        QByteArray r;
        // Each event is read and acknowledged before the next case, so the queue holds one event
        // at a time and a failure points to its own command.
        ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO) << c.comando;
        const QByteArray inicio(c.inicio);
        // Two hexadecimal characters make one byte, so an expected text such as 0801ff compares
        // the first three bytes of the record.
        EXPECT_EQ(r.left(inicio.size() / 2).toHex(), inicio) << c.comando;
        EXPECT_EQ(r.mid(18).toHex(), QByteArray("180a0000")) << c.comando << ": year and time";
    }

    // An inverted sensor reads 0 when its door opens.
    ASSERT_EQ(controle.executar(QStringLiteral("sensorlogic 1 inverted")), QStringLiteral("OK"));
    // Input 2 reports type 09 as before, but opening now gives level 00 where normal logic gives
    // 01.
    ASSERT_EQ(controle.executar(QStringLiteral("door 1 2 open")), QStringLiteral("OK"));
    QByteArray r;
    ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(2).toHex(), QByteArray("0900"));
    // The levels carry over from the cases above: sensor 1 was opened under normal logic and still
    // reads 1, so changing the logic does not turn levels already held. Sensor 2 was set to 1 and
    // has just gone to 0, and sensor 3 was closed.
    EXPECT_TRUE(
        controle.executar(QStringLiteral("state 1")).contains(QStringLiteral("sensors=1,0,0")));

    // The refused commands include a card of 17 digits where 16 is the longest, a third reader, a
    // fourth door, a letter among digits, and values such as 256 and 300 that do not fit in a
    // byte.
    for (const char *errado :
        { "barcode 1 1 123", "card 1 1 12345678901234567", "card 1 3 12", "card 1 1 12a",
            "card 1 1 12 256", "key 1 1 x", "door 1 4 open", "input 1 1 300", "turn 1 sideways" })
        EXPECT_TRUE(controle.executar(QString::fromLatin1(errado)).startsWith(QLatin1String("ERR")))
            << errado;
}

// Cards of 15 and 16 digits run on over the day and the month, as the monitor
// reads them (digits up to byte 18, ended by 255).
TEST_F(Loopback, LongCardsTakeThePlacesOfDayAndMonth)
{
    // All three cards are presented before the first read, so the reads below also show that
    // events queue up and leave in order.
    ASSERT_EQ(controle.executar(QStringLiteral("card 1 1 1234567890123456")), QStringLiteral("OK"));
    ASSERT_EQ(controle.executar(QStringLiteral("card 1 2 123456789012345")), QStringLiteral("OK"));
    ASSERT_EQ(controle.executar(QStringLiteral("card 1 1 12345678901234")), QStringLiteral("OK"));
    QByteArray r;
    ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO);
    // Sixteen digits fill bytes 2 to 17, so day and month are gone and no terminator is left; the
    // record goes straight on with the year, 18.
    EXPECT_EQ(r.toHex(), QByteArray("0242") + "01020304050607080900010203040506" + "180a0000");
    ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO);
    // Fifteen digits end at byte 16, and the ff that closes them takes byte 17, the place of the
    // month.
    EXPECT_EQ(r.toHex(), QByteArray("0342") + "010203040506070809000102030405ff" + "180a0000");
    ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO);
    // Fourteen digits fill bytes 2 to 15 exactly. There is no ff here either: the day follows at
    // byte 16, so a reader of the record must not count on finding a terminator.
    EXPECT_EQ(r.toHex(), QByteArray("0242") + "0102030405060708090001020304" + "0105180a0000")
        << "14 digits leave the day and the month alone";
}

TEST_F(Loopback, ClockDisplayAndActuatorsAreKept)
{
    // The six bytes are day 31, month 12, year 26, 23 hours, 59 minutes and 58 seconds.
    EXPECT_EQ(envia(1, 117, QByteArray("\x1f\x0c\x1a\x17\x3b\x3a", 6)), ZARVO_ENVIADO);
    // The terminal works out its own time from the engine's, which is passed in; setting the
    // terminal's clock leaves the engine in 2024.
    EXPECT_EQ(motor.terminal(1)->relogio(motor.agora()),
        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
    // Command 101 takes five bytes, without seconds: day 31, month 2, year 23, 10:00. The length
    // is right, so the refusal comes from the date itself.
    EXPECT_EQ(envia(1, 101, QByteArray("\x1f\x02\x17\x0a\x00", 5)), ZARVO_RECUSADO)
        << "31 February";
    // The text is cut to 32 characters and one byte of value 5 is added, which makes a payload of
    // 33 bytes.
    EXPECT_EQ(
        envia(1, 104, QByteArray("      ABC              BEM-VINDO      ").left(32) + char(5)),
        ZARVO_ENVIADO);
    EXPECT_EQ(motor.terminal(1)->displayLinha1.trimmed(), QStringLiteral("ABC"));
    // Command 8 is sent twice because short beeps are counted, while the relay, the continuous
    // beep and the red light are kept as on or off. Command 27 must stay last for the check on the
    // newest log entry.
    for (int c : { 1, 8, 8, 17, 13, 27 })
        EXPECT_EQ(envia(1, c, {}), ZARVO_ENVIADO);
    const SimTerminal &t = *motor.terminal(1);
    EXPECT_TRUE(t.reles[0]);
    EXPECT_EQ(t.bipsCurtos, 2);
    EXPECT_TRUE(t.bipContinuo);
    // Turnstile releases are counted per command code, so 13 is the key and 1 the number of times
    // it came.
    EXPECT_EQ(t.liberacoesCatraca.at(13), 1);
    EXPECT_TRUE(t.ledVermelho);
    EXPECT_EQ(t.log.back().comando, 27);
    // Log entries are stamped with the engine's time, not with the terminal's own clock, which was
    // set to 2026 above.
    EXPECT_EQ(t.log.back().quando, motor.agora());
}

TEST_F(Loopback, FirmwareAnswersFollowTheProfile)
{
    QByteArray r;
    ASSERT_EQ(recebe(2, 250, 16, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(11).toHex(), QByteArray("1200000601000101010203"));
    ASSERT_EQ(recebe(2, 218, 27, r), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 1) << "terminal number minus one";
    // Terminal 1 gives 0 here, so this reply counts terminals from zero as the one above does.
    ASSERT_EQ(recebe(1, 216, 23, r), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 0);
}

TEST_F(Loopback, FaultsAreReportedByTheLinkWithinItsWait)
{
    QByteArray r;
    // Each fault is switched off before the next is tried, so that every result belongs to one
    // fault. A reply that is too short reaches the link and is found invalid, while a corrupted
    // one counts as no reply at all.
    controle.executar(QStringLiteral("short 1 on"));
    EXPECT_EQ(recebe(1, 250, 16, r), ZARVO_RESPOSTA_INVALIDA);
    controle.executar(QStringLiteral("short 1 off"));
    controle.executar(QStringLiteral("corrupt 1 on"));
    EXPECT_EQ(recebe(1, 250, 16, r), ZARVO_SEM_RESPOSTA);
    controle.executar(QStringLiteral("corrupt 1 off"));
    controle.executar(QStringLiteral("refuse 1 on"));
    EXPECT_EQ(envia(1, 10, {}), ZARVO_RECUSADO);
    controle.executar(QStringLiteral("refuse 1 off"));
    // This fault holds back replies to requests for data; plain commands are still acknowledged.
    controle.executar(QStringLiteral("noanswer 1 on"));
    EXPECT_EQ(envia(1, 10, {}), ZARVO_ENVIADO);
    EXPECT_EQ(recebe(1, 250, 16, r), ZARVO_SEM_RESPOSTA);
    controle.executar(QStringLiteral("noanswer 1 off"));
    // The terminal answers two more frames and then falls silent, so the third command below runs
    // into the link's wait.
    controle.executar(QStringLiteral("silent 1 after 2"));
    EXPECT_EQ(envia(1, 10, {}), ZARVO_ENVIADO);
    EXPECT_EQ(envia(1, 10, {}), ZARVO_ENVIADO);
    const QDateTime antes = motor.agora();
    EXPECT_EQ(envia(1, 10, {}), ZARVO_SEM_CONFIRMACAO);
    EXPECT_GT(motor.agora(), antes) << "the loopback spends the wait on the engine's clock";
    // Eight calls leave nine entries. Each of the five sends is one frame, so the three reads
    // account for four. The number has to follow any change in how many frames a read exchanges.
    EXPECT_EQ(motor.terminal(1)->log.size(), 9u) << "silent, but every frame is still logged";
}

// This test takes the place of the link: it fetches tickets from the engine and answers them with
// frames of its own. The answer must carry the ticket's sequence, and its one data byte is 1 to
// accept or 0 to refuse.
TEST(SimMotorTickets, OnlineTicketsGoOnceStoredRecordsStayUntilAcknowledged)
{
    SimMotor motor;
    motor.relogio().parar(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    motor.adicionar(5, *PerfilFirmware::porNome(QStringLiteral("zarvonet3")));
    RegistroOffline r { 10, QDateTime(QDate(2024, 4, 30), QTime(8, 0)), QStringLiteral("12345") };
    ASSERT_TRUE(motor.armazenarOffline(5, r));
    ASSERT_TRUE(motor.apresentarCartao(5, 1, QStringLiteral("77")));

    // The online event comes first although the stored record was put in before it.
    auto ticket = motor.proximoTicket(5);
    ASSERT_TRUE(ticket);
    EXPECT_FALSE(motor.proximoTicket(5)) << "one ticket in flight at a time";
    // An online ticket has 24 bytes, two more than the event record read through the link, and the
    // event type stands at index 2 instead of 0.
    ASSERT_EQ(ticket->payload.size(), 24u);
    EXPECT_EQ(ticket->payload[0], 1);
    EXPECT_EQ(ticket->payload[2], 2) << "card at reader 1";
    // The answer is a refusal, yet the event is dropped: an online event does not wait for
    // acceptance as a stored record does.
    motor.receber({ zarvo::FrameType::TicketAnswer, 5, 0, 0, ticket->sequence, { 0 } });
    EXPECT_TRUE(motor.terminal(5)->eventosOnline.empty()) << "an online event is offered once";

    ticket = motor.proximoTicket(5);
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->payload.size(), 16u);
    EXPECT_EQ(ticket->payload[1], 0) << "a card of up to 65535 goes in the 16-bit form";
    // The card is the last two bytes, low byte first: 12345 is 0x3039, sent as 39 30, and 57 + 48
    // * 256 gives it back.
    EXPECT_EQ(ticket->payload[14] | (ticket->payload[15] << 8), 12345);
    motor.receber({ zarvo::FrameType::TicketAnswer, 5, 0, 0, ticket->sequence, { 0 } });
    EXPECT_EQ(motor.terminal(5)->registrosOffline.size(), 1u);
    EXPECT_FALSE(motor.proximoTicket(5)) << "a refused record waits before it is offered again";
    // The clock is stopped, so the wait after a refusal would not end by itself; 2500 ms is enough
    // to get past it.
    motor.relogio().avancar(2500);
    // The record comes back in a new ticket, and the acceptance below must use this ticket's
    // sequence. Only then does the record leave the store.
    ticket = motor.proximoTicket(5);
    ASSERT_TRUE(ticket);
    motor.receber({ zarvo::FrameType::TicketAnswer, 5, 0, 0, ticket->sequence, { 1 } });
    EXPECT_TRUE(motor.terminal(5)->registrosOffline.empty());
}

TEST(SimMotorLista, ExtendedListTakesTheSecondPacketOnlyAfterTheFirst)
{
    SimMotor motor;
    motor.adicionar(3, *PerfilFirmware::porNome(QStringLiteral("zarvonet3")));
    // The list is sent as two packets of 65536 bytes. Each half has its own fill byte, so that the
    // joined block shows which packet went where.
    std::vector<std::uint8_t> metade(65536, 0xAB);
    // The payload is captured by reference, so refilling metade changes what the next call sends.
    // The result is true when the engine gives exactly one answer and it is an acknowledgement.
    auto ack = [&](std::uint8_t pacote, std::uint8_t seq) {
        const auto s = motor.receber({ zarvo::FrameType::Command, 3, 136, pacote, seq, metade });
        return s.size() == 1 && s[0].quadro.type == zarvo::FrameType::Ack;
    };
    EXPECT_FALSE(ack(1, 1)) << "second packet before the first";
    EXPECT_TRUE(ack(0, 2));
    metade.assign(65536, 0xCD);
    EXPECT_TRUE(ack(1, 3));
    const QByteArray lista = motor.terminal(3)->blocos.at(136);
    ASSERT_EQ(lista.size(), 131072);
    // The two bytes on either side of the join are checked: the last of the first half and the
    // first of the second.
    EXPECT_EQ(quint8(lista[65535]), 0xAB);
    EXPECT_EQ(quint8(lista[65536]), 0xCD);
}

} // namespace

namespace {

// Packs a number as ten decimal digits, two per byte and padded with zeros on the left: 42 becomes
// 00 00 00 00 42. The value must not be negative, since a minus sign is no hexadecimal digit.
QByteArray bcd5(int valor)
{
    const QByteArray d = QByteArray::number(valor).rightJustified(10, '0');
    return QByteArray::fromHex(d);
}

// The no-finger lists are read by their headers: the cards counted are kept,
// a header counting more entries than the list holds is refused; the list of
// 1,000 of the newer firmware is read in either byte order.
TEST_F(Loopback, NoFingerListsAreReadByTheirHeaders)
{
    const QByteArray filler(5, char(0xFF));
    // The header 02 00 counts two cards, low byte first. The rest is filled with ff up to 5002
    // bytes, which is 2 + 1000 * 5, the room for 1,000 entries.
    QByteArray l137 = QByteArray::fromHex("0200") + bcd5(7) + bcd5(42);
    ASSERT_EQ(envia(1, 137, l137.leftJustified(5002, char(0xFF))), ZARVO_ENVIADO);
    EXPECT_EQ(controle.executar(QStringLiteral("nofinger 1")), QStringLiteral("OK 137:0200:7,42"));

    // This list has a header of one byte. It counts three cards, but two are followed by the ff
    // filler; 1251 bytes are 1 + 250 * 5.
    QByteArray demais = QByteArray::fromHex("03") + bcd5(7) + bcd5(42);
    EXPECT_EQ(envia(1, 124, demais.leftJustified(1251, char(0xFF))), ZARVO_RECUSADO);
    EXPECT_EQ(controle.executar(QStringLiteral("nofinger 1")), QStringLiteral("OK 137:0200:7,42"))
        << "kept the last";

    // Here 02 00 means 512, high byte first. The list of two cards below has the same header,
    // command and length, so the entries before the filler must decide the order.
    QByteArray l512 = QByteArray::fromHex("0200");
    for (int i = 1; i <= 512; ++i)
        l512 += bcd5(i);
    ASSERT_EQ(envia(1, 129, l512.leftJustified(5002, char(0xFF))), ZARVO_ENVIADO);
    // This must stop the test if no list is held, because the next line reads through it.
    ASSERT_TRUE(motor.terminal(1)->listaSemDigital);
    EXPECT_EQ(motor.terminal(1)->listaSemDigital->cartoes.size(), 512u)
        << "high byte first from 511 on";
    const QByteArray l2 = QByteArray::fromHex("0200") + bcd5(5) + bcd5(6);
    ASSERT_EQ(envia(1, 129, l2.leftJustified(5002, char(0xFF))), ZARVO_ENVIADO);
    EXPECT_EQ(controle.executar(QStringLiteral("nofinger 1")), QStringLiteral("OK 129:0200:5,6"));

    // Wide entries where the length does not tell: the terminal's setting.
    ASSERT_EQ(controle.executar(QStringLiteral("nofinger 1 entry 8")), QStringLiteral("OK"));
    // The length 1252 is also 2 + 250 * 5, so it would pass for five-byte entries. With the
    // setting at 8 the header 00 01 counts one card, and its eight bytes give 16 digits.
    const QByteArray largo = QByteArray::fromHex("0001") + QByteArray::fromHex("1234567890123456");
    ASSERT_EQ(envia(1, 129, largo.leftJustified(1252, char(0xFF))), ZARVO_ENVIADO);
    EXPECT_EQ(controle.executar(QStringLiteral("nofinger 1")),
        QStringLiteral("OK 129:0001:1234567890123456"));
    // An entry width of 6 is refused; 8 was accepted above.
    EXPECT_EQ(
        controle.executar(QStringLiteral("nofinger 1 entry 6")).left(3), QStringLiteral("ERR"));
}

// The older board's request 60 carries the modes in bytes 2 and 3; a
// settings packet whose length field is not its length is refused; "bio"
// shows what the board holds.
TEST_F(Loopback, BoardModesAndSettingsAreKept)
{
    // A dash stands for modes or settings that have not been set yet.
    EXPECT_EQ(controle.executar(QStringLiteral("bio 2")),
        QStringLiteral("OK model=96 version=6.1 modes=- settings=- users=0"));
    // 3c is request 60, and the next two bytes, 00 and 01, are the modes shown below as 0,1.
    // Fourteen zeros bring the payload to 17 bytes.
    ASSERT_EQ(envia(2, 120, QByteArray::fromHex("3c0001") + QByteArray(14, '\0')), ZARVO_ENVIADO);
    QByteArray r;
    ASSERT_EQ(recebe(2, 220, 17, r), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 1);
    EXPECT_EQ(controle.executar(QStringLiteral("bio 2")),
        QStringLiteral("OK model=96 version=6.1 modes=0,1 settings=- users=0"));

    // Bytes 2 and 3 hold the length of what follows, high byte first. Here they say 5 while two
    // bytes follow; the next packet says 2 while four follow, and the third agrees with its data.
    EXPECT_EQ(envia(2, 140, QByteArray::fromHex("860400050102")), ZARVO_RECUSADO);
    ASSERT_EQ(envia(2, 140, QByteArray::fromHex("8604000201020000")), ZARVO_RECUSADO)
        << "two bytes too many";
    ASSERT_EQ(envia(2, 140, QByteArray::fromHex("860400020102")), ZARVO_ENVIADO);
    EXPECT_EQ(controle.executar(QStringLiteral("bio 2")),
        QStringLiteral("OK model=96 version=6.1 modes=0,1 settings=0102 users=0"));
}

// Late, doubled, refused and lost acknowledgements: the link waits for a
// late one up to its own wait; a refused command is not carried out, one
// whose acknowledgement was lost is.
TEST_F(Loopback, AcknowledgementsComeLateTwiceRefusedOrNotAtAll)
{
    // Reads the counter anew at each call, so every check sees the beeps sounded so far.
    const auto bips = [&] {
        return motor.terminal(1)->bipsCurtos;
    };
    // The last number limits the delay to one answer; leaving it out, as further down, delays
    // every answer until "ack 1 normal".
    ASSERT_EQ(controle.executar(QStringLiteral("ack 1 delay 500 1")), QStringLiteral("OK"));
    QDateTime antes = motor.agora();
    EXPECT_EQ(envia(1, 8, {}), ZARVO_ENVIADO);
    EXPECT_EQ(antes.msecsTo(motor.agora()), 500) << "the answer came 500 ms late";
    antes = motor.agora();
    EXPECT_EQ(envia(1, 8, {}), ZARVO_ENVIADO);
    EXPECT_EQ(motor.agora(), antes) << "only the next answer was late";

    ASSERT_EQ(controle.executar(QStringLiteral("ack 1 delay 900")), QStringLiteral("OK"));
    EXPECT_EQ(envia(1, 8, {}), ZARVO_SEM_CONFIRMACAO) << "later than the link waits";
    EXPECT_EQ(envia(1, 8, {}), ZARVO_SEM_CONFIRMACAO) << "without K, every answer";
    ASSERT_EQ(controle.executar(QStringLiteral("ack 1 normal")), QStringLiteral("OK"));
    // Two beeps from the first pair and two from the pair that timed out: a late acknowledgement
    // does not undo the command.
    EXPECT_EQ(bips(), 4);

    ASSERT_EQ(controle.executar(QStringLiteral("ack 1 duplicate 1")), QStringLiteral("OK"));
    // The frame goes to the engine directly so that both copies of the answer can be seen and
    // compared. Sending the same frame again gives one answer, as the doubling was ordered once.
    const zarvo::Frame ping { zarvo::FrameType::Command, 1, 10, 0, 77, {} };
    const auto duas = motor.receber(ping);
    ASSERT_EQ(duas.size(), 2u);
    EXPECT_EQ(duas[0].bytes(), duas[1].bytes());
    EXPECT_EQ(motor.receber(ping).size(), 1u);

    // Two refusals are ordered for command 8. Command 10 in between neither meets one nor uses one
    // up, so the second is still there for the next beep.
    ASSERT_EQ(controle.executar(QStringLiteral("nack 1 8 2")), QStringLiteral("OK"));
    EXPECT_EQ(envia(1, 8, {}), ZARVO_RECUSADO);
    EXPECT_EQ(envia(1, 10, {}), ZARVO_ENVIADO) << "other commands go on";
    EXPECT_EQ(envia(1, 8, {}), ZARVO_RECUSADO);
    EXPECT_EQ(envia(1, 8, {}), ZARVO_ENVIADO);
    // Four beeps before and one now, from the last of the three attempts.
    EXPECT_EQ(bips(), 5) << "the refused beeps were not sounded";

    ASSERT_EQ(controle.executar(QStringLiteral("ackloss 1 1")), QStringLiteral("OK"));
    EXPECT_EQ(envia(1, 8, {}), ZARVO_SEM_CONFIRMACAO);
    EXPECT_EQ(envia(1, 8, {}), ZARVO_ENVIADO);
    // Both commands sounded, the unacknowledged one included: 5 + 2 = 7. A sender that repeats
    // after a lost acknowledgement therefore acts twice.
    EXPECT_EQ(bips(), 7) << "the beep whose acknowledgement was lost sounded";

    // Besides missing or unknown words, this covers a command code above 255, a noise or drop rate
    // above 1 and a count of zero.
    for (const char *errado : { "ack 1 delay", "ack 1 sideways", "nack 1 300 1", "ackloss 1 x",
             "noise 1 1.5", "drop 1 rate 2", "ack 1 duplicate 0" })
        EXPECT_TRUE(controle.executar(QString::fromLatin1(errado)).startsWith(QLatin1String("ERR")))
            << errado;
}

// The random faults repeat exactly from the same seed, and differ from
// another.
TEST(SimMotorLinha, NoiseAndDropsRepeatFromTheSeed)
{
    // Every run builds its own engine, controller and link, so that the seed is all that differs
    // between runs. The result is one character per command: a dot for acknowledged and x for
    // anything else.
    const auto jogar = [](const QString &semente) {
        SimMotor motor;
        SimControle controle { motor };
        motor.relogio().parar(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        motor.adicionar(1, *PerfilFirmware::porNome(QStringLiteral("classico")));
        SimLoopback link { motor, false };
        EXPECT_EQ(link.InicializaCom(1, 9600), 1);
        EXPECT_EQ(controle.executar(QStringLiteral("seed ") + semente), QStringLiteral("OK"));
        EXPECT_EQ(controle.executar(QStringLiteral("noise 1 0.02")), QStringLiteral("OK"));
        EXPECT_EQ(controle.executar(QStringLiteral("drop 1 rate 0.1 500")), QStringLiteral("OK"));
        QString resultados;
        for (int i = 0; i < 60; ++i) {
            QByteArray vazio;
            const int r = link.Envia_Dados(1, vazio, 10, 0, 0);
            resultados += r == ZARVO_ENVIADO ? QLatin1Char('.') : QLatin1Char('x');
        }
        return resultados;
    };
    const QString a = jogar(QStringLiteral("7"));
    EXPECT_EQ(jogar(QStringLiteral("7")), a);
    EXPECT_NE(jogar(QStringLiteral("8")), a);
    // Both outcomes must occur, or two equal strings would prove nothing about the random faults.
    EXPECT_TRUE(a.contains(QLatin1Char('.')) && a.contains(QLatin1Char('x'))) << qPrintable(a);
}

// A board at work answers "no data yet" (status 0) or nothing at all K
// times after each request, then its answer, in either answer form.
TEST_F(Loopback, BoardSaysItIsBusyBeforeItsAnswer)
{
    motor.adicionar(3, *PerfilFirmware::porNome(QStringLiteral("bio")));
    // One byte of value 1 and sixteen zeros, the 17 bytes of an older board request that asks for
    // the model.
    const QByteArray modelo = QByteArray(1, 1) + QByteArray(16, '\0');
    QByteArray r;
    ASSERT_EQ(controle.executar(QStringLiteral("biobusy 3 2 nodata")), QStringLiteral("OK"));
    // The second round shows that the count of busy answers starts again with each request.
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_EQ(envia(3, 120, modelo), ZARVO_ENVIADO);
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(recebe(3, 220, 17, r), ZARVO_RECEBIDO);
            EXPECT_EQ(r.left(2).toHex(), QByteArray("0053")) << "no data yet";
        }
        ASSERT_EQ(recebe(3, 220, 17, r), ZARVO_RECEBIDO);
        EXPECT_EQ(r.left(2).toHex(), QByteArray("0153")) << "the model, at last";
    }
    // In the "working" form the link gets no data at all, whereas "nodata" gives a full reply
    // whose status is 0.
    ASSERT_EQ(controle.executar(QStringLiteral("biobusy 2 1 working")), QStringLiteral("OK"));
    ASSERT_EQ(envia(2, 120, modelo), ZARVO_ENVIADO);
    EXPECT_EQ(recebe(2, 240, 18, r), ZARVO_SEM_DADOS) << "still working";
    ASSERT_EQ(recebe(2, 240, 18, r), ZARVO_RECEBIDO);
    // In the 18-byte reply the status is at index 1 and the model, 96 or 60 in hexadecimal, at
    // index 2, one place later than in the 17-byte form.
    EXPECT_EQ(r.left(3).toHex(), QByteArray("000160"));
    ASSERT_EQ(controle.executar(QStringLiteral("biobusy 2 1 nodata")), QStringLiteral("OK"));
    ASSERT_EQ(envia(2, 120, modelo), ZARVO_ENVIADO);
    ASSERT_EQ(recebe(2, 240, 18, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(3).toHex(), QByteArray("000060")) << "the status is byte 2 of this form";
    ASSERT_EQ(controle.executar(QStringLiteral("biobusy 2 off")), QStringLiteral("OK"));
}

// The board's model and version as the scenario gives them, in both answer
// forms, and the answers a test asks for: "no data yet" K times after each
// request, or a status of its choosing.
TEST_F(Loopback, TheBoardAnswersWithItsModelVersionAndChosenStatus)
{
    // This is a copy, so the changes below apply to terminal 3 and not to the named profile.
    PerfilFirmware perfil = *PerfilFirmware::porNome(QStringLiteral("bio"));
    perfil.textoModeloPlacaBio = "CBM-V3";
    perfil.versaoPlacaBio = std::pair<quint8, quint8> { 0x1A, 0x05 };
    motor.adicionar(3, perfil);
    // Builds the older 17-byte request with the given operation in its first byte.
    const auto antigo = [](char codigo) -> QByteArray {
        return QByteArray(1, codigo) + QByteArray(16, '\0');
    };
    QByteArray r;
    ASSERT_EQ(envia(3, 120, antigo(1)), ZARVO_ENVIADO);
    ASSERT_EQ(recebe(3, 220, 17, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(2).toHex(), QByteArray("0153")) << "the older board reports its code";
    ASSERT_EQ(envia(3, 120, antigo(2)), ZARVO_ENVIADO);
    ASSERT_EQ(recebe(3, 220, 17, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(3).toHex(), QByteArray("011a05")) << "the board's own version";
    // A built request of a newer board: the operation, the status, the text.
    ASSERT_EQ(envia(3, 140, QByteArray::fromHex("01030000")), ZARVO_ENVIADO);
    ASSERT_EQ(recebe(3, 240, 18, r), ZARVO_RECEBIDO);
    // The literal is split because a hexadecimal escape takes every hexadecimal digit after it and
    // would swallow the C of the model text. Operation, status and six letters make 8 bytes.
    EXPECT_EQ(r.left(8),
        QByteArray("\x01\x01"
                   "CBM-V3",
            8));
    ASSERT_EQ(envia(3, 140, QByteArray::fromHex("02030000")), ZARVO_ENVIADO);
    ASSERT_EQ(recebe(3, 240, 18, r), ZARVO_RECEBIDO);
    // The version is sent as text, two digits per part: 0x1A and 0x05 become 26 and 05. The
    // literal is split for the same reason as above.
    EXPECT_EQ(r.mid(1, 5),
        QByteArray("\x01"
                   "2605",
            5));
    // The 27 characters end right after the dot, so the way the second part of the version is
    // written is not checked here.
    EXPECT_EQ(controle.executar(QStringLiteral("bio 3")).left(27),
        QStringLiteral("OK model=CBM-V3 version=26."));

    ASSERT_EQ(controle.executar(QStringLiteral("bioanswer 3 nodata 1")), QStringLiteral("OK"));
    ASSERT_EQ(envia(3, 120, antigo(1)), ZARVO_ENVIADO);
    ASSERT_EQ(recebe(3, 220, 17, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(2).toHex(), QByteArray("0053"));
    ASSERT_EQ(recebe(3, 220, 17, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(2).toHex(), QByteArray("0153"));
    ASSERT_EQ(controle.executar(QStringLiteral("bioanswer 3 normal")), QStringLiteral("OK"));
    ASSERT_EQ(controle.executar(QStringLiteral("bioanswer 3 status 2")), QStringLiteral("OK"));
    // No new request is sent: the chosen status appears in the answer that was already waiting to
    // be read.
    ASSERT_EQ(recebe(3, 220, 17, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(2).toHex(), QByteArray("0253"));
    ASSERT_EQ(envia(3, 140, QByteArray::fromHex("01030000")), ZARVO_ENVIADO);
    ASSERT_EQ(recebe(3, 240, 18, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(2).toHex(), QByteArray("0102")) << "the status at index 1 of this form";
    ASSERT_EQ(controle.executar(QStringLiteral("bioanswer 3 normal")), QStringLiteral("OK"));
    // Once back to normal, the same answer reads with status 1 again, so the chosen status did not
    // overwrite it.
    ASSERT_EQ(recebe(3, 240, 18, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(2).toHex(), QByteArray("0101"));
    for (const char *errado : { "bioanswer 3 nodata", "bioanswer 3 status 256",
             "bioanswer 3 sometimes 1", "bioanswer 3 normal 1" })
        EXPECT_TRUE(controle.executar(QLatin1String(errado)).startsWith(QLatin1String("ERR")))
            << errado;
}

// A lagging clock stamps the events late; set again, it is right, unless
// the lag is kept.
TEST_F(Loopback, ALaggingClockStampsTheEventsLate)
{
    // Presents a card, reads its event and returns hour, minute and second from bytes 19 to 21.
    // EXPECT is used because the ASSERT macros cannot stand in a function that returns a value.
    const auto horaDoEvento = [&] {
        EXPECT_EQ(controle.executar(QStringLiteral("card 1 1 5")), QStringLiteral("OK"));
        QByteArray r;
        EXPECT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO);
        return r.mid(19, 3).toHex();
    };
    EXPECT_EQ(controle.executar(QStringLiteral("clockskew 1 -30")),
        QStringLiteral("OK 2024-05-01T09:59:30"));
    // 09 3b 1e is 9 hours, 59 minutes and 30 seconds, half a minute behind the stopped engine.
    EXPECT_EQ(horaDoEvento(), QByteArray("093b1e"));
    const QByteArray agora = QByteArray::fromHex("0105180a0000"); // 01/05/24 10:00:00
    // Setting the clock clears a lag given without "keep"; the next event has the right time.
    ASSERT_EQ(envia(1, 117, agora), ZARVO_ENVIADO);
    EXPECT_EQ(horaDoEvento(), QByteArray("0a0000"));
    EXPECT_EQ(controle.executar(QStringLiteral("clockskew 1 -30 keep")),
        QStringLiteral("OK 2024-05-01T09:59:30"));
    ASSERT_EQ(envia(1, 117, agora), ZARVO_ENVIADO);
    EXPECT_EQ(horaDoEvento(), QByteArray("093b1e")) << "set again, it lags again";
}

// The load presents cards at random terminals of the range at its rate, on
// the simulator's clock, the same way from the same seed.
TEST(SimMotorCarga, CardsArrivePerSecondAtTerminalsOfTheRange)
{
    // Each call runs the whole load on a fresh engine and counts the cards per terminal. No seed
    // is given, so both runs rely on the engine starting from the same one.
    const auto jogar = [](std::map<quint16, int> &porTerminal) {
        SimMotor motor;
        SimControle controle { motor };
        motor.relogio().parar(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        // There are more terminals than the range 5-24 covers, so a card that lands outside it is
        // noticed.
        for (quint16 n = 1; n <= 30; ++n)
            motor.adicionar(n, *PerfilFirmware::porNome(QStringLiteral("classico")));
        // Ten cards a second for 2000 ms make 20 in all; the first second brings half of them.
        EXPECT_EQ(controle.executar(QStringLiteral("load 5-24 10 for 2000 cards 100-199")),
            QStringLiteral("OK"));
        EXPECT_EQ(
            controle.executar(QStringLiteral("clock advance 1000")).left(2), QStringLiteral("OK"));
        int total = 0;
        for (const auto &[n, t] : motor.terminais())
            total += int(t.eventosOnline.size());
        EXPECT_EQ(total, 10) << "ten a second";
        controle.executar(QStringLiteral("clock advance 60000"));
        for (const auto &[n, t] : motor.terminais()) {
            for (const QByteArray &e : t.eventosOnline) {
                EXPECT_TRUE(n >= 5 && n <= 24) << n;
                // The digits stand one per byte from index 2, so 1, 5, 7 gives 157. The range
                // 100-199 keeps every card at three digits, which this sum needs.
                const int cartao = quint8(e[2]) * 100 + quint8(e[3]) * 10 + quint8(e[4]);
                EXPECT_TRUE(cartao >= 100 && cartao <= 199) << cartao;
            }
            // Terminals that got no card stay out of the map, so its size is the number of
            // terminals reached.
            if (!t.eventosOnline.empty())
                porTerminal[n] = int(t.eventosOnline.size());
        }
        // This load has no time limit and is stopped before the clock moves, so the total must
        // stay at the 20 cards of the first one.
        controle.executar(QStringLiteral("load 5-24 10"));
        EXPECT_EQ(controle.executar(QStringLiteral("load off")), QStringLiteral("OK"));
        controle.executar(QStringLiteral("clock advance 60000"));
        int depois = 0;
        for (const auto &[n, t] : motor.terminais())
            depois += int(t.eventosOnline.size());
        EXPECT_EQ(depois, 20) << "the load stopped after its time, and \"load off\" at once";
        EXPECT_TRUE(
            controle.executar(QStringLiteral("load 40-50 10")).startsWith(QLatin1String("ERR")))
            << "no terminal in that range";
    };
    std::map<quint16, int> a, b;
    jogar(a);
    jogar(b);
    EXPECT_EQ(a, b);
    EXPECT_GT(a.size(), 5u) << "spread over the range";
}

// The frame log keeps the newest frames; the counters count them all, in
// each direction.
TEST_F(Loopback, TheFrameLogIsARingAndTheCountersCountEveryFrame)
{
    // Ten frames more than the log holds, so that the oldest ones have to make room.
    const int total = int(SimTerminal::kLogMax) + 10;
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(envia(1, 10, {}), ZARVO_ENVIADO);
    EXPECT_EQ(motor.terminal(1)->log.size(), SimTerminal::kLogMax);
    EXPECT_EQ(controle.executar(QStringLiteral("log 1 count")), QStringLiteral("OK %1").arg(total));
    // One frame of each direction is encoded to learn its size, so the test need not know the
    // frame layout. The sequence 0 stands for all of them as long as it does not change the
    // length.
    const int ida = int(zarvo::encodeFrame({ zarvo::FrameType::Command, 1, 10, 0, 0, {} }).size());
    const int volta = int(zarvo::encodeFrame({ zarvo::FrameType::Ack, 1, 10, 0, 0, {} }).size());
    // QString::arg replaces every %1 at once, so both frame counts are filled with the same total.
    EXPECT_EQ(controle.executar(QStringLiteral("traffic 1")),
        QStringLiteral("OK rx_frames=%1 rx_bytes=%2 tx_frames=%1 tx_bytes=%3")
            .arg(total)
            .arg(total * ida)
            .arg(total * volta));
}

// A scenario file written from a text and read back.
class SimCenarioSecoes : public ::testing::Test
{
protected:
    bool ler(const QString &texto, SimCenario &cenario)
    {
        // The same file is written again for each text; truncating it keeps the end of a longer
        // earlier text from staying behind.
        QFile f(pasta.filePath(QStringLiteral("c.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
        // The file must be closed before the scenario opens it by name, or buffered text might not
        // be there yet.
        f.close();
        return cenario.ler(f.fileName(), erro);
    }
    // A scenario of this text is refused, the reason in erro.
    bool recusado(const char *texto)
    {
        // A separate scenario takes the faulty text, so c keeps what the test read before.
        SimCenario outro;
        return !ler(QString::fromLatin1(texto), outro);
    }

    QTemporaryDir pasta;
    SimCenario c;
    QString erro;
};

// A range section gives every terminal of the range its keys, the firmware
// keys go over the named profile, and "{n}" in setup is each number.
TEST_F(SimCenarioSecoes, RangeSectionsAndFirmwareKeys)
{
    ASSERT_TRUE(ler(QStringLiteral("[simulator]\nseed=42\nbaud=19200\n"
                                   "[terminals.1-252]\nlink=tcp\nprofile=bio\nfirmware=6.01\n"
                                   "bio-board=96\nvariation=3\nsetup=\"walk {n} 1 open 100 close "
                                   "200; urn {n} fall\"\n"
                                   "[terminal.254]\nprofile=classico\nsensor-logic=inverted\n"
                                   "[terminal.253]\nprofile=classico\nfirmware=8.79\nvariation=4\n"
                                   "line=18\nbio=1\nbiotech=2\n"
                                   "bio-board-model=SM25B-3K\nbio-board-version=26.5\n"),
        c))
        << qPrintable(erro);
    // 252 terminals from the range and two from sections of their own.
    ASSERT_EQ(c.terminais.size(), 254u);
    EXPECT_EQ(c.semente, 42u);
    EXPECT_EQ(c.baud, 19200);
    // Looks the terminal up by number and returns a copy. The result of the search is dereferenced
    // at once, so the number must be in the scenario.
    const auto terminal = [&](quint16 n) {
        return *std::find_if(c.terminais.begin(), c.terminais.end(),
            [n](const SimCenario::Terminal &t) { return t.numero == n; });
    };
    const SimCenario::Terminal t7 = terminal(7);
    EXPECT_EQ(t7.link, QStringLiteral("tcp"));
    // The firmware version is kept as one number: 6.01 becomes 601, and 8.79 below becomes 879.
    EXPECT_EQ(t7.firmware.versaoFW(), 601);
    EXPECT_EQ(t7.firmware.variacao, 3);
    EXPECT_EQ(t7.firmware.modeloPlacaBio, 96);
    EXPECT_EQ(t7.firmware.linhaProduto, 8) << "the rest from the named profile";
    // The setup text is split at the semicolon, the space after it is dropped, and {n} becomes 7
    // in both commands.
    EXPECT_EQ(t7.comandos,
        QStringList(
            { QStringLiteral("walk 7 1 open 100 close 200"), QStringLiteral("urn 7 fall") }));
    // The sensor-logic key is turned into a command for the terminal, in the same list as the
    // setup commands.
    EXPECT_EQ(terminal(254).comandos, QStringList { QStringLiteral("sensorlogic 254 inverted") });
    // The short firmware keys.
    const PerfilFirmware f = terminal(253).firmware;
    EXPECT_EQ(f.versaoFW(), 879);
    EXPECT_EQ(f.variacao, 4);
    EXPECT_EQ(f.linhaProduto, 18);
    EXPECT_EQ(f.moduloBio, 1);
    EXPECT_EQ(f.tecnologiaBio, 2);
    EXPECT_EQ(f.modeloPlacaTexto(), QByteArray("SM25B-3K"));
    EXPECT_EQ(f.versaoPlaca(), (std::pair<quint8, quint8> { 26, 5 }));
    // Without a model text of its own, the board shows its model code as decimal digits.
    EXPECT_EQ(t7.firmware.modeloPlacaTexto(), QByteArray("96"));
    EXPECT_EQ(t7.firmware.versaoPlaca(), (std::pair<quint8, quint8> { 6, 1 }));

    // The refused texts include terminal 20 given twice, a range from 0, a range written
    // backwards, versions without a second part, a board code above 255 and a model text of 17
    // characters.
    for (const char *errado : { "[terminals.1-20]\n[terminal.20]\n", "[terminals.0-3]\n",
             "[terminals.9-3]\n", "[terminals.1-300]\n", "[terminal.1]\nfirmware=6\n",
             "[terminal.1]\nbio-board=300\n", "[simulator]\nseed=x\n[terminal.1]\n",
             "[terminal.1]\nbio-board-version=26\n", "[terminal.1]\nbio-board-model=\"A B\"\n",
             "[terminal.1]\nbio-board-model=ABCDEFGHIJKLMNOPQ\n" }) {
        EXPECT_TRUE(recusado(errado)) << errado;
    }
}

// "users" gives the board its users from the start: numbers as written,
// two templates each made from the number (so a fetched user can be told
// apart), held as if the monitor had included them.
TEST_F(SimCenarioSecoes, UsersPreloadTheBiometricBoard)
{
    ASSERT_TRUE(
        ler(QStringLiteral("[terminal.3]\nprofile=bio\nusers=\"1001, 0000001002;1003\"\n"
                           "[terminal.4]\nprofile=sagem\nusers=77\n[terminal.5]\nprofile=bio\n"),
            c))
        << qPrintable(erro);
    ASSERT_EQ(c.terminais.size(), 3u);
    EXPECT_EQ(c.terminais[0].usuariosBio,
        (QStringList {
            QStringLiteral("1001"), QStringLiteral("0000001002"), QStringLiteral("1003") }));
    EXPECT_TRUE(c.terminais[2].usuariosBio.isEmpty());

    SimMotor motor;
    SimTerminal &t = motor.adicionar(3, c.terminais[0].firmware);
    // Loading the users is a separate step after the terminal is added; the scenario only holds
    // their numbers.
    sim::preCarregarUsuarios(t, c.terminais[0].usuariosBio);
    ASSERT_EQ(t.usuariosBio.size(), 3u);
    const auto u = t.usuarioBio("1002");
    ASSERT_NE(u, t.usuariosBio.end()) << "the board keeps numbers: 1002 is 0000001002";
    QString numero;
    QByteArray a, b;
    // The stored record is read back with the library's own routine, so the test also shows that
    // the record has the form a real caller expects.
    InterfaceBioVestrel().TratarTemplatesRecebidos(ModeloCama, u->second.registro, numero, a, b);
    EXPECT_EQ(numero, QStringLiteral("0000001002"));
    EXPECT_EQ(a.size(), 404);
    EXPECT_EQ(b.size(), 404);
    EXPECT_NE(a, b);
    // The templates can be worked out again from the terminal and the number, so a test can check
    // a fetched user without keeping a copy.
    EXPECT_EQ(std::make_pair(a, b), sim::templatesPreCarregados(t, QStringLiteral("0000001002")));
    EXPECT_NE(a, t.usuarioBio("1001")->second.templateA) << "each user its own fingerprints";
    SimTerminal &lm = motor.adicionar(4, c.terminais[1].firmware);
    sim::preCarregarUsuarios(lm, c.terminais[1].usuariosBio);
    EXPECT_EQ(lm.usuarioBio("77")->second.templateA.size(), 256) << "a Sagem board's form";

    // The texts fail on a letter, on 17 digits and on a repeat: 15 and 015 are the same user,
    // since leading zeros do not count.
    for (const char *errado : { "[terminal.1]\nusers=12a\n",
             "[terminal.1]\nusers=12345678901234567\n", "[terminal.1]\nusers=15,015\n" }) {
        EXPECT_TRUE(recusado(errado)) << errado;
        // The reason must name the key, so that whoever wrote the scenario can find the entry.
        EXPECT_TRUE(erro.contains(QLatin1String("users"))) << qPrintable(erro);
    }
}

} // namespace
