// The simulator's engine through the in-process loopback: the command table,
// stored records, faults and the event-link tickets.
#include <SimComandos.h>
#include <SimControle.h>
#include <SimLoopback.h>
#include <ZarvoStatus.h>

#include <gtest/gtest.h>

namespace {

class Loopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        motor.relogio().parar(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        motor.adicionar(1, *PerfilFirmware::porNome(QStringLiteral("classico")));
        motor.adicionar(2, *PerfilFirmware::porNome(QStringLiteral("acesso2")));
        ASSERT_EQ(link.InicializaCom(1, 9600), 1);
    }

    int envia(int terminal, int comando, QByteArray dados)
    {
        return link.Envia_Dados(terminal, dados, comando, int(dados.size()), 0);
    }
    int recebe(int terminal, int comando, int tamanho, QByteArray &saida, bool confirma = true)
    {
        return confirma ? link.Recebe_Dados(terminal, saida, comando, tamanho, 0)
                        : link.Recebe_Dados_E_Nao_Responde(terminal, saida, comando, tamanho, 0);
    }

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
    ASSERT_EQ(controle.executar(QStringLiteral("offline 2 10 5555 2024-04-30T08:00")),
        QStringLiteral("OK"));
    QByteArray usuario(876, '\0');
    usuario[0] = char(0xC3);
    for (int i = 5; i < 13; ++i)
        usuario[i] = 1;
    usuario[12] = 0x13; // user 12
    ASSERT_EQ(envia(2, 131, usuario), ZARVO_ENVIADO);
    ASSERT_EQ(
        envia(2, 120, QByteArray(1, 10) + QByteArray("0000000000000012").left(16)), ZARVO_ENVIADO);
    motor.terminal(2)->usuarioPedido = "0000000000000012";
    QByteArray lumo(451, '\0');
    lumo[1] = 4;
    lumo[2] = 0x12;
    lumo[3] = 0x34;
    ASSERT_EQ(envia(2, 172, lumo), ZARVO_ENVIADO);
    ASSERT_EQ(envia(2, 173, QByteArray(1, 2)), ZARVO_ENVIADO);
    ASSERT_EQ(envia(2, 125, QByteArray("\x01\x02", 2) + QByteArray(64, char(0xFF))), ZARVO_ENVIADO);

    for (const sim::EntradaComando &e : sim::tabelaComandos()) {
        const std::vector<int> tamanhos = e.tamanhos.empty() ? std::vector<int> { 7 } : e.tamanhos;
        for (int tamanho : tamanhos) {
            if (e.resposta) {
                QByteArray r;
                EXPECT_EQ(recebe(2, e.codigo, tamanho, r, false), ZARVO_RECEBIDO)
                    << e.nome << " " << tamanho;
                EXPECT_EQ(r.size(), tamanho) << e.nome;
            } else if (e.codigo != 136 && e.codigo != 101 && e.codigo != 117) {
                EXPECT_EQ(envia(2, e.codigo, QByteArray(tamanho, char(1))), ZARVO_ENVIADO)
                    << e.nome;
            }
        }
        if (!e.resposta && !e.tamanhos.empty()) {
            // Beyond the largest payload the library refuses before sending.
            const int demais = e.tamanhos.back() + 1;
            EXPECT_EQ(envia(2, e.codigo, QByteArray(demais, '\0')),
                demais > int(zarvo::kMaxPayload) ? ZARVO_NADA_FEITO : ZARVO_RECUSADO)
                << e.nome;
        }
    }
    QByteArray nada;
    EXPECT_EQ(envia(1, 99, {}), ZARVO_RECUSADO) << "a code the terminal does not know";
    EXPECT_EQ(recebe(1, 199, 4, nada), ZARVO_SEM_DADOS);
}

TEST_F(Loopback, StoredRecordsLeaveOnlyWhenAcknowledged)
{
    ASSERT_EQ(controle.executar(QStringLiteral("offline 1 110 123456 2023-02-28T23:59")),
        QStringLiteral("OK"));
    ASSERT_EQ(controle.executar(QStringLiteral("offline 1 11 1234 2023-03-01T07:30")),
        QStringLiteral("OK"));
    QByteArray r;
    ASSERT_EQ(recebe(1, 204, 16, r, false), ZARVO_RECEBIDO);
    const QByteArray primeiro = r;
    EXPECT_EQ(primeiro.toHex(), QByteArray("6e1c0217173b") + "ffffffffff123456" + "0000");
    ASSERT_EQ(recebe(1, 204, 16, r, false), ZARVO_RECEBIDO);
    EXPECT_EQ(r, primeiro) << "not acknowledged, so offered again";
    EXPECT_EQ(link.Envia_Resposta(0, 6), 1);
    ASSERT_EQ(recebe(1, 204, 16, r), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 11);
    EXPECT_EQ(r.mid(6, 8).toHex(), QByteArray("ffffffffffff1234"));
    EXPECT_EQ(recebe(1, 204, 16, r), ZARVO_SEM_DADOS);
    EXPECT_TRUE(motor.terminal(1)->registrosOffline.empty());
}

TEST_F(Loopback, StatusAndOnlineEventFollowWhatThePersonDid)
{
    QByteArray r;
    ASSERT_EQ(recebe(1, 215, 1, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r[0], 0);
    ASSERT_EQ(controle.executar(QStringLiteral("card 1 2 987")), QStringLiteral("OK"));
    ASSERT_EQ(recebe(1, 215, 1, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r[0], 1);
    ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(6).toHex(), QByteArray("0342090807ff"));
    EXPECT_EQ(quint8(r[6]), 0xFF);
    EXPECT_EQ(r.mid(16).toHex(), QByteArray("010518") + "0a0000");
    EXPECT_EQ(recebe(1, 207, 22, r), ZARVO_SEM_DADOS);
}

// Each event record carries the type and direction the scenario gives: a
// sensor input reports its number as the type (8, 9, 10) and its new level
// as the direction.
TEST_F(Loopback, EventsCarryTheirTypeDirectionAndDigits)
{
    struct Caso
    {
        const char *comando;
        const char *inicio; // the record's first bytes, in hexadecimal
    };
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
        ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO) << c.comando;
        const QByteArray inicio(c.inicio);
        EXPECT_EQ(r.left(inicio.size() / 2).toHex(), inicio) << c.comando;
        EXPECT_EQ(r.mid(18).toHex(), QByteArray("180a0000")) << c.comando << ": year and time";
    }

    // An inverted sensor reads 0 when its door opens.
    ASSERT_EQ(controle.executar(QStringLiteral("sensorlogic 1 inverted")), QStringLiteral("OK"));
    ASSERT_EQ(controle.executar(QStringLiteral("door 1 2 open")), QStringLiteral("OK"));
    QByteArray r;
    ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(2).toHex(), QByteArray("0900"));
    EXPECT_TRUE(
        controle.executar(QStringLiteral("state 1")).contains(QStringLiteral("sensors=1,0,0")));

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
    ASSERT_EQ(controle.executar(QStringLiteral("card 1 1 1234567890123456")), QStringLiteral("OK"));
    ASSERT_EQ(controle.executar(QStringLiteral("card 1 2 123456789012345")), QStringLiteral("OK"));
    ASSERT_EQ(controle.executar(QStringLiteral("card 1 1 12345678901234")), QStringLiteral("OK"));
    QByteArray r;
    ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.toHex(), QByteArray("0242") + "01020304050607080900010203040506" + "180a0000");
    ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.toHex(), QByteArray("0342") + "010203040506070809000102030405ff" + "180a0000");
    ASSERT_EQ(recebe(1, 207, 22, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.toHex(), QByteArray("0242") + "0102030405060708090001020304" + "0105180a0000")
        << "14 digits leave the day and the month alone";
}

TEST_F(Loopback, ClockDisplayAndActuatorsAreKept)
{
    EXPECT_EQ(envia(1, 117, QByteArray("\x1f\x0c\x1a\x17\x3b\x3a", 6)), ZARVO_ENVIADO);
    EXPECT_EQ(motor.terminal(1)->relogio(motor.agora()),
        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(envia(1, 101, QByteArray("\x1f\x02\x17\x0a\x00", 5)), ZARVO_RECUSADO)
        << "31 February";
    EXPECT_EQ(
        envia(1, 104, QByteArray("      ABC              BEM-VINDO      ").left(32) + char(5)),
        ZARVO_ENVIADO);
    EXPECT_EQ(motor.terminal(1)->displayLinha1.trimmed(), QStringLiteral("ABC"));
    for (int c : { 1, 8, 8, 17, 13, 27 })
        EXPECT_EQ(envia(1, c, {}), ZARVO_ENVIADO);
    const SimTerminal &t = *motor.terminal(1);
    EXPECT_TRUE(t.reles[0]);
    EXPECT_EQ(t.bipsCurtos, 2);
    EXPECT_TRUE(t.bipContinuo);
    EXPECT_EQ(t.liberacoesCatraca.at(13), 1);
    EXPECT_TRUE(t.ledVermelho);
    EXPECT_EQ(t.log.back().comando, 27);
    EXPECT_EQ(t.log.back().quando, motor.agora());
}

TEST_F(Loopback, FirmwareAnswersFollowTheProfile)
{
    QByteArray r;
    ASSERT_EQ(recebe(2, 250, 16, r), ZARVO_RECEBIDO);
    EXPECT_EQ(r.left(11).toHex(), QByteArray("1200000601000101010203"));
    ASSERT_EQ(recebe(2, 218, 27, r), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 1) << "terminal number minus one";
    ASSERT_EQ(recebe(1, 216, 23, r), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 0);
}

TEST_F(Loopback, FaultsAreReportedByTheLinkWithinItsWait)
{
    QByteArray r;
    controle.executar(QStringLiteral("short 1 on"));
    EXPECT_EQ(recebe(1, 250, 16, r), ZARVO_RESPOSTA_INVALIDA);
    controle.executar(QStringLiteral("short 1 off"));
    controle.executar(QStringLiteral("corrupt 1 on"));
    EXPECT_EQ(recebe(1, 250, 16, r), ZARVO_SEM_RESPOSTA);
    controle.executar(QStringLiteral("corrupt 1 off"));
    controle.executar(QStringLiteral("refuse 1 on"));
    EXPECT_EQ(envia(1, 10, {}), ZARVO_RECUSADO);
    controle.executar(QStringLiteral("refuse 1 off"));
    controle.executar(QStringLiteral("noanswer 1 on"));
    EXPECT_EQ(envia(1, 10, {}), ZARVO_ENVIADO);
    EXPECT_EQ(recebe(1, 250, 16, r), ZARVO_SEM_RESPOSTA);
    controle.executar(QStringLiteral("noanswer 1 off"));
    controle.executar(QStringLiteral("silent 1 after 2"));
    EXPECT_EQ(envia(1, 10, {}), ZARVO_ENVIADO);
    EXPECT_EQ(envia(1, 10, {}), ZARVO_ENVIADO);
    const QDateTime antes = motor.agora();
    EXPECT_EQ(envia(1, 10, {}), ZARVO_SEM_CONFIRMACAO);
    EXPECT_GT(motor.agora(), antes) << "the loopback spends the wait on the engine's clock";
    EXPECT_EQ(motor.terminal(1)->log.size(), 9u) << "silent, but every frame is still logged";
}

TEST(SimMotorTickets, OnlineTicketsGoOnceStoredRecordsStayUntilAcknowledged)
{
    SimMotor motor;
    motor.relogio().parar(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    motor.adicionar(5, *PerfilFirmware::porNome(QStringLiteral("zarvonet3")));
    RegistroOffline r { 10, QDateTime(QDate(2024, 4, 30), QTime(8, 0)), QStringLiteral("12345") };
    ASSERT_TRUE(motor.armazenarOffline(5, r));
    ASSERT_TRUE(motor.apresentarCartao(5, 1, QStringLiteral("77")));

    auto ticket = motor.proximoTicket(5);
    ASSERT_TRUE(ticket);
    EXPECT_FALSE(motor.proximoTicket(5)) << "one ticket in flight at a time";
    ASSERT_EQ(ticket->payload.size(), 24u);
    EXPECT_EQ(ticket->payload[0], 1);
    EXPECT_EQ(ticket->payload[2], 2) << "card at reader 1";
    motor.receber({ zarvo::FrameType::TicketAnswer, 5, 0, 0, ticket->sequence, { 0 } });
    EXPECT_TRUE(motor.terminal(5)->eventosOnline.empty()) << "an online event is offered once";

    ticket = motor.proximoTicket(5);
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->payload.size(), 16u);
    EXPECT_EQ(ticket->payload[1], 0) << "a card of up to 65535 goes in the 16-bit form";
    EXPECT_EQ(ticket->payload[14] | (ticket->payload[15] << 8), 12345);
    motor.receber({ zarvo::FrameType::TicketAnswer, 5, 0, 0, ticket->sequence, { 0 } });
    EXPECT_EQ(motor.terminal(5)->registrosOffline.size(), 1u);
    EXPECT_FALSE(motor.proximoTicket(5)) << "a refused record waits before it is offered again";
    motor.relogio().avancar(2500);
    ticket = motor.proximoTicket(5);
    ASSERT_TRUE(ticket);
    motor.receber({ zarvo::FrameType::TicketAnswer, 5, 0, 0, ticket->sequence, { 1 } });
    EXPECT_TRUE(motor.terminal(5)->registrosOffline.empty());
}

TEST(SimMotorLista, ExtendedListTakesTheSecondPacketOnlyAfterTheFirst)
{
    SimMotor motor;
    motor.adicionar(3, *PerfilFirmware::porNome(QStringLiteral("zarvonet3")));
    std::vector<std::uint8_t> metade(65536, 0xAB);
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
    EXPECT_EQ(quint8(lista[65535]), 0xAB);
    EXPECT_EQ(quint8(lista[65536]), 0xCD);
}

} // namespace

namespace {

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
    QByteArray l137 = QByteArray::fromHex("0200") + bcd5(7) + bcd5(42);
    ASSERT_EQ(envia(1, 137, l137.leftJustified(5002, char(0xFF))), ZARVO_ENVIADO);
    EXPECT_EQ(controle.executar(QStringLiteral("nofinger 1")), QStringLiteral("OK 137:0200:7,42"));

    QByteArray demais = QByteArray::fromHex("03") + bcd5(7) + bcd5(42);
    EXPECT_EQ(envia(1, 124, demais.leftJustified(1251, char(0xFF))), ZARVO_RECUSADO);
    EXPECT_EQ(controle.executar(QStringLiteral("nofinger 1")), QStringLiteral("OK 137:0200:7,42"))
        << "kept the last";

    QByteArray l512 = QByteArray::fromHex("0200");
    for (int i = 1; i <= 512; ++i)
        l512 += bcd5(i);
    ASSERT_EQ(envia(1, 129, l512.leftJustified(5002, char(0xFF))), ZARVO_ENVIADO);
    ASSERT_TRUE(motor.terminal(1)->listaSemDigital);
    EXPECT_EQ(motor.terminal(1)->listaSemDigital->cartoes.size(), 512u)
        << "high byte first from 511 on";
    const QByteArray l2 = QByteArray::fromHex("0200") + bcd5(5) + bcd5(6);
    ASSERT_EQ(envia(1, 129, l2.leftJustified(5002, char(0xFF))), ZARVO_ENVIADO);
    EXPECT_EQ(controle.executar(QStringLiteral("nofinger 1")), QStringLiteral("OK 129:0200:5,6"));

    // Wide entries where the length does not tell: the terminal's setting.
    ASSERT_EQ(controle.executar(QStringLiteral("nofinger 1 entry 8")), QStringLiteral("OK"));
    const QByteArray largo = QByteArray::fromHex("0001") + QByteArray::fromHex("1234567890123456");
    ASSERT_EQ(envia(1, 129, largo.leftJustified(1252, char(0xFF))), ZARVO_ENVIADO);
    EXPECT_EQ(controle.executar(QStringLiteral("nofinger 1")),
        QStringLiteral("OK 129:0001:1234567890123456"));
    EXPECT_EQ(
        controle.executar(QStringLiteral("nofinger 1 entry 6")).left(3), QStringLiteral("ERR"));
}

// The older board's request 60 carries the modes in bytes 2 and 3; a
// settings packet whose length field is not its length is refused; "bio"
// shows what the board holds.
TEST_F(Loopback, BoardModesAndSettingsAreKept)
{
    EXPECT_EQ(controle.executar(QStringLiteral("bio 2")),
        QStringLiteral("OK model=96 version=6.1 modes=- settings=- users=0"));
    ASSERT_EQ(envia(2, 120, QByteArray::fromHex("3c0001") + QByteArray(14, '\0')), ZARVO_ENVIADO);
    QByteArray r;
    ASSERT_EQ(recebe(2, 220, 17, r), ZARVO_RECEBIDO);
    EXPECT_EQ(quint8(r[0]), 1);
    EXPECT_EQ(controle.executar(QStringLiteral("bio 2")),
        QStringLiteral("OK model=96 version=6.1 modes=0,1 settings=- users=0"));

    EXPECT_EQ(envia(2, 140, QByteArray::fromHex("860400050102")), ZARVO_RECUSADO);
    ASSERT_EQ(envia(2, 140, QByteArray::fromHex("8604000201020000")), ZARVO_RECUSADO)
        << "two bytes too many";
    ASSERT_EQ(envia(2, 140, QByteArray::fromHex("860400020102")), ZARVO_ENVIADO);
    EXPECT_EQ(controle.executar(QStringLiteral("bio 2")),
        QStringLiteral("OK model=96 version=6.1 modes=0,1 settings=0102 users=0"));
}

} // namespace
