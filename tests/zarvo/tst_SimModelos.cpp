// The simulator's physical models and line faults, driven through its
// control channel, seen as the frames the monitor's links receive: the event
// library (communication mode 2) for doors, turnstile, urn, housing and the
// line, the serial library for the paced line. The simulator's clock is
// stopped and moved by hand, so that every timed model plays exactly.
#include "../CaminhoConstruido.h"
#include "ColetorEventos.h"
#include "SimProcesso.h"

#include <ZarvoBibliotecas.h>
#include <ZarvoFrame.h>
#include <ZarvoStatus.h>

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray bytesDe(const ZarvoBytes &d)
{
    return QByteArray(reinterpret_cast<const char *>(d.data()), qsizetype(d.size()));
}

class Modelos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        garantirAplicacao();
        const quint16 porta = portaLivre();
        ASSERT_TRUE(sim.iniciar(QStringLiteral("[simulator]\ncontrol={dir}/controle\n"
                                               "tcp=127.0.0.1:%1\nclock=2024-05-01T10:00:00\n"
                                               "passages-log={dir}/passagens.log\n"
                                               "display-log={dir}/visor.log\n"
                                               "[terminal.3]\nlink=tcp\nprofile=zarvonet3\n"
                                               "[terminal.7]\nlink=tcp\nprofile=acesso2\n")
                                    .arg(porta)));
        zarvo = zarvo::criarZarvoInterface(portaris::teste::CaminhoConstruido(ZARVOCOM_PATH));
        zarvo->Advise(&coletor);
        ASSERT_TRUE(zarvo->InitComm(porta));
        ASSERT_TRUE(coletor.esperar(QStringLiteral("Connected"), 3));
        ASSERT_TRUE(coletor.esperar(QStringLiteral("Connected"), 7));
    }
    void TearDown() override
    {
        if (zarvo)
            zarvo->FinishComm();
    }

    void controle(const QString &comando, const QString &esperado = QStringLiteral("OK"))
    {
        EXPECT_EQ(sim.controle(comando), esperado) << qPrintable(comando);
    }

    // A command without payload, acknowledged.
    void comando(int terminal, int codigo, const ZarvoBytes &dados = {})
    {
        ASSERT_TRUE(zarvo->SendData(terminal, quint8(codigo), dados, 0));
        ASSERT_TRUE(coletor.esperar(QStringLiteral("Ack"), terminal, codigo)) << codigo;
    }

    // The online record of the next ticket (the ticket's bytes from the
    // third on), in hexadecimal, up to `bytes` bytes.
    QByteArray proximoEvento(int terminal, int bytes = 2)
    {
        const auto e = coletor.esperar(QStringLiteral("Ticket"), terminal);
        return e ? bytesDe(e->dados).mid(2, bytes).toHex() : QByteArray("none");
    }

    // Nothing waits in the terminal: every event it reported was taken.
    bool semEventos(int terminal)
    {
        return esperar([&] {
            return sim.controle(QStringLiteral("state %1").arg(terminal))
                .contains(QStringLiteral(" events=0 "));
        });
    }

    // The whole lines of one of the simulator's logs in its folder (a line
    // it is writing yet is left out); none, and a failure, when it cannot be
    // read.
    QStringList linhasDoRegistro(const QString &arquivo)
    {
        QFile f(sim.caminho(arquivo));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ADD_FAILURE() << "the simulator's " << qPrintable(arquivo) << " cannot be read";
            return {};
        }
        const QString texto = QString::fromUtf8(f.readAll());
        return texto.left(texto.lastIndexOf(QLatin1Char('\n')) + 1)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void avancar(int ms)
    {
        EXPECT_TRUE(sim.controle(QStringLiteral("clock advance %1").arg(ms))
                        .startsWith(QLatin1String("OK")));
    }

    // One step of a scripted table: "release CODE" sends a command to
    // terminal 3, "advance MS" moves the clock, anything else goes to the
    // control port. Returns the step's words.
    QStringList passo(const char *acao)
    {
        const QStringList a = QString::fromLatin1(acao).split(QLatin1Char(' '));
        if (a[0] == QLatin1String("release"))
            comando(3, a[1].toInt());
        else if (a[0] == QLatin1String("advance"))
            avancar(a[1].toInt());
        else
            controle(a.join(QLatin1Char(' ')));
        return a;
    }

    SimProcesso sim;
    Coletor coletor;
    std::unique_ptr<IZarvo> zarvo;
};

// After its release a door opens and closes at the times given, stays open,
// or never opens; the sensor reports each change as its input with the new
// level.
TEST_F(Modelos, ADoorFollowsItsReleaseAsTheScenarioSays)
{
    struct Caso
    {
        const char *andar;
        int abreMs; // -1: never opens
        int fechaMs; // after opening; -1: stays open
    };
    const Caso casos[] = {
        { "walk 3 1 open 500 close 2000", 500, 2000 },
        { "walk 3 1 open 200 stay", 200, -1 },
        { "walk 3 1 never", -1, -1 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.andar);
        controle(QString::fromLatin1(c.andar));
        comando(3, 1); // relay 1
        ASSERT_TRUE(semEventos(3));
        if (c.abreMs < 0) {
            avancar(60000);
            EXPECT_TRUE(semEventos(3)) << "nobody opened the door";
            continue;
        }
        avancar(c.abreMs - 1);
        EXPECT_TRUE(semEventos(3));
        avancar(1);
        EXPECT_EQ(proximoEvento(3), QByteArray("0801")) << "input 1, level 1: open";
        ASSERT_TRUE(semEventos(3));
        if (c.fechaMs < 0) {
            avancar(60000);
            EXPECT_TRUE(semEventos(3)) << "the door stays open";
            controle(QStringLiteral("door 3 1 close"));
            EXPECT_EQ(proximoEvento(3), QByteArray("0800"));
            continue;
        }
        avancar(c.fechaMs - 1);
        EXPECT_TRUE(semEventos(3));
        avancar(1);
        EXPECT_EQ(proximoEvento(3), QByteArray("0800")) << "input 1, level 0: closed";
    }

    // A door wired to relay 2 and input 3, with the inverted sensor logic.
    controle(QStringLiteral("wire 3 2 2 3"));
    controle(QStringLiteral("sensorlogic 3 inverted"));
    controle(QStringLiteral("walk 3 2 open 100 close 100"));
    comando(3, 2);
    avancar(100);
    EXPECT_EQ(proximoEvento(3), QByteArray("0a00"));
    avancar(100);
    EXPECT_EQ(proximoEvento(3), QByteArray("0a01"));

    // A forced door opens without a relay.
    controle(QStringLiteral("sensorlogic 3 normal"));
    controle(QStringLiteral("force 3 2 close 1500"));
    EXPECT_EQ(proximoEvento(3), QByteArray("0a01"));
    avancar(1500);
    EXPECT_EQ(proximoEvento(3), QByteArray("0a00"));
}

// A release while the door stands open lets nobody new through: the door
// closes once, when the opening it stands open by is over, and a door
// opened again since closes only when its own time is over, never at the
// time an earlier release would have had.
TEST_F(Modelos, ADoorClosesOnceAfterTheOpeningItStandsOpenBy)
{
    // T3's door reports, opened/closed.
    const auto reportes = [&] {
        return sim.controle(QStringLiteral("doors")).section(QLatin1Char(' '), 1, 1).toStdString();
    };
    controle(QStringLiteral("walk 3 1 open 300 close 5000"));
    comando(3, 1);
    avancar(300);
    EXPECT_EQ(proximoEvento(3), QByteArray("0801"));
    EXPECT_EQ(reportes(), "3=1/0");
    // A second release 2 s after the opening, to the door standing open.
    avancar(2000);
    comando(3, 10); // a ping between: the next release is one of its own
    comando(3, 1);
    avancar(300);
    EXPECT_EQ(reportes(), "3=1/0") << "it stands open";
    avancar(2699);
    EXPECT_EQ(reportes(), "3=1/0");
    avancar(1);
    EXPECT_EQ(reportes(), "3=1/1") << "closed 5 s after its opening";
    EXPECT_EQ(proximoEvento(3), QByteArray("0800"));
    // Opened again by a third release; the second one's time, had it booked
    // a closing, would be over 2 s after this opening.
    comando(3, 10);
    comando(3, 1);
    avancar(300);
    EXPECT_EQ(proximoEvento(3), QByteArray("0801"));
    avancar(4999);
    EXPECT_EQ(reportes(), "3=2/1") << "the door closed before its own time";
    avancar(1);
    EXPECT_EQ(reportes(), "3=2/2");
    EXPECT_EQ(proximoEvento(3), QByteArray("0800"));
}

// A relay switches off after the time of the last configuration block
// (bytes 5 and 6, seconds), or after 3 seconds without one; switched on
// again, it runs its full time from then.
TEST_F(Modelos, RelaysSwitchOffAfterTheirConfiguredTime)
{
    const auto reles = [&] {
        const QString s = sim.controle(QStringLiteral("state 3"));
        return s.mid(s.indexOf(QStringLiteral("relays=")) + 7, 2);
    };
    comando(3, 1);
    avancar(2999);
    EXPECT_EQ(reles(), QStringLiteral("10"));
    avancar(1);
    EXPECT_EQ(reles(), QStringLiteral("00"));

    ZarvoBytes bloco(50, 0);
    bloco[4] = 2; // relay 1: 2 s
    bloco[5] = 1; // relay 2: 1 s
    comando(3, 100, bloco);
    comando(3, 1);
    comando(3, 2);
    avancar(999);
    EXPECT_EQ(reles(), QStringLiteral("11"));
    avancar(1);
    EXPECT_EQ(reles(), QStringLiteral("10")) << "relay 2 after its second";
    avancar(999);
    comando(3, 1); // again, before its time is over: two more seconds from now
    avancar(1);
    EXPECT_EQ(reles(), QStringLiteral("10")) << "the first switching on no longer ends it";
    avancar(1998);
    EXPECT_EQ(reles(), QStringLiteral("10"));
    avancar(1);
    EXPECT_EQ(reles(), QStringLiteral("00"));
}

// After a release the turnstile turns in the direction given, or nobody
// passes and the release time ends; "next" plays once, "auto" every time.
TEST_F(Modelos, ATurnstileTurnsAfterItsReleaseInTheDirectionGiven)
{
    struct Caso
    {
        const char *modelo;
        int liberacao; // release command
        const char *evento;
    };
    const Caso casos[] = {
        { "turnstile 3 next 66 800", 13, "0642" },
        { "turnstile 3 next 67 800", 12, "0643" },
        { "turnstile 3 next none 800", 16, "0542" },
        { "turnstile 3 next 66 800", 25, "0642" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modelo);
        controle(QString::fromLatin1(c.modelo));
        comando(3, c.liberacao);
        avancar(799);
        EXPECT_TRUE(semEventos(3));
        avancar(1);
        EXPECT_EQ(proximoEvento(3), QByteArray(c.evento));
        ASSERT_TRUE(semEventos(3));
        comando(3, c.liberacao);
        avancar(5000);
        EXPECT_TRUE(semEventos(3)) << "\"next\" plays for one release only";
    }
    controle(QStringLiteral("turnstile 3 auto 67 100"));
    for (int i = 0; i < 3; ++i) {
        comando(3, 16);
        avancar(100);
        EXPECT_EQ(proximoEvento(3), QByteArray("0643"));
    }
    controle(QStringLiteral("turnstile 3 off"));
    comando(3, 16);
    avancar(5000);
    EXPECT_TRUE(semEventos(3));
}

// The terminal counts the passages it saw completed: a door that opened
// after its release, a turn after a release; a forced door, a release while
// the door stood open, a release nobody used and a turn by hand are none.
TEST_F(Modelos, TheTerminalCountsThePassagesItSawCompleted)
{
    struct Passo
    {
        const char *acao; // "release CODE", "advance MS" or a control command
        int passagens; // terminal 3's count after it
    };
    const Passo passos[] = {
        { "walk 3 1 open 500 close 2000", 0 },
        { "release 1", 0 }, // before any card: for no card
        { "advance 3000", 1 },
        { "card 3 1 4711", 1 }, // the card the releases after it are for
        { "release 1", 1 },
        { "advance 499", 1 },
        { "advance 1", 2 }, // it opened
        { "release 1", 2 }, // again while it stands open
        { "advance 1000", 2 },
        { "advance 2000", 2 }, // closed
        { "force 3 1 close 100", 2 },
        { "advance 100", 2 },
        { "walk 3 1 never", 2 },
        { "release 1", 2 },
        { "advance 5000", 2 },
        { "walk 3 1 open 100 stay", 2 },
        { "release 1", 2 },
        { "advance 100", 3 },
        { "door 3 1 close", 3 },
        { "turnstile 3 next 66 300", 3 },
        { "release 13", 3 },
        { "advance 300", 4 },
        { "turnstile 3 next none 300", 4 },
        { "release 16", 4 },
        { "advance 5000", 4 }, // the release ended without a turn
        { "turn 3 66", 4 }, // by hand, without a release
        { "turnstile 3 auto 67 100", 4 },
        { "release 12", 4 },
        { "advance 100", 5 },
        { "release 12", 5 },
        { "advance 100", 6 },
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.acao);
        const QStringList a = passo(p.acao);
        if (a[0] == QLatin1String("card")) { // taken by the monitor before the release
            EXPECT_TRUE(semEventos(3));
        }
        EXPECT_EQ(
            sim.controle(QStringLiteral("passages 3")), QStringLiteral("OK %1").arg(p.passagens));
    }
    EXPECT_EQ(sim.controle(QStringLiteral("passages")), QStringLiteral("OK 3=6 7=0"));
    // The door opened four times (three releases used, one forced) and
    // closed as often.
    EXPECT_EQ(sim.controle(QStringLiteral("doors")), QStringLiteral("OK 3=4/4 7=0/0"));
    // Each passage on its line once the monitor took its event and sent a
    // command after it, with the terminal's clock, the card its release was
    // for, and whether all that came over the link its release came over.
    EXPECT_TRUE(semEventos(3));
    comando(3, 10);
    const QString passagens = QStringLiteral("passagens.log");
    const QStringList linhas = linhasDoRegistro(passagens);
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_EQ(
        linhas[0], QStringLiteral("2024-05-01T10:00:00.500 3 - same 2024-05-01T10:00:00.500"));
    EXPECT_EQ(
        linhas[1], QStringLiteral("2024-05-01T10:00:03.500 3 4711 same 2024-05-01T10:00:03.500"));
    for (const QString &l : linhas.mid(1))
        EXPECT_TRUE(l.contains(QLatin1String(" 3 4711 same "))) << qPrintable(l);

    // The link drops between a release and its door's opening: the monitor
    // that released it never hears the door open. Then one taken, but the
    // link drops before the monitor sends anything more: it may have ended
    // before it acted on the opening.
    controle(QStringLiteral("walk 3 1 open 500 close 2000"));
    comando(3, 1);
    controle(QStringLiteral("disconnect 3 100"));
    ASSERT_TRUE(coletor.esperar(QStringLiteral("Connected"), 3));
    avancar(500);
    EXPECT_TRUE(semEventos(3));
    ASSERT_TRUE(esperar([&] { return linhasDoRegistro(passagens).size() == 7; }));
    EXPECT_TRUE(linhasDoRegistro(passagens).value(6).contains(QLatin1String(" 3 4711 other ")));
    avancar(2000); // closed
    EXPECT_TRUE(semEventos(3));
    comando(3, 1);
    avancar(500);
    EXPECT_TRUE(semEventos(3));
    controle(QStringLiteral("disconnect 3 100"));
    ASSERT_TRUE(coletor.esperar(QStringLiteral("Connected"), 3));
    ASSERT_TRUE(esperar([&] { return linhasDoRegistro(passagens).size() == 8; }));
    EXPECT_TRUE(linhasDoRegistro(passagens).value(7).contains(QLatin1String(" 3 4711 other ")));
    EXPECT_EQ(sim.controle(QStringLiteral("passages 9")), QStringLiteral("ERR no such terminal"));
}

// A relay command sent again right after itself, its relay still on, is
// the monitor trying again after an acknowledgement the line lost: the
// relay runs its time anew, but nobody new walks through. After another
// command, or once the relay is off, it is a release of its own.
TEST_F(Modelos, ARelayCommandSentAgainAfterALostAcknowledgementIsTheSameRelease)
{
    const struct
    {
        const char *acao; // "release CODE", "advance MS" or a control command
        int passagens; // terminal 3's count after it
    } passos[] = {
        { "walk 3 1 open 300 close 1000", 0 },
        { "release 1", 0 },
        { "advance 1500", 1 }, // opened and closed
        { "release 1", 1 }, // the same, tried again
        { "advance 1500", 1 },
        { "release 10", 1 }, // a ping between
        { "release 1", 1 },
        { "advance 1500", 2 },
        { "advance 3000", 2 }, // the relay is off
        { "release 1", 2 },
        { "advance 1500", 3 },
    };
    for (const auto &p : passos) {
        SCOPED_TRACE(p.acao);
        passo(p.acao);
        EXPECT_EQ(
            sim.controle(QStringLiteral("passages 3")), QStringLiteral("OK %1").arg(p.passagens));
    }
    EXPECT_EQ(sim.controle(QStringLiteral("doors")), QStringLiteral("OK 3=3/3 7=0/0"));
}

// A release whose door stands open when it would open lets nobody new
// through: no passage, and the passages log tells it at once, with the cards
// the release may have been for. Once the door closed, a release opens it.
// Each line tells its moment on the terminal's clock, here 150 s behind,
// and on the simulator's own.
TEST_F(Modelos, AReleaseWhoseDoorStandsOpenIsNoPassageAndIsLogged)
{
    EXPECT_EQ(
        sim.controle(QStringLiteral("clockskew 3 -150")), QStringLiteral("OK 2024-05-01T09:57:30"));
    controle(QStringLiteral("walk 3 1 open 300 stay"));
    controle(QStringLiteral("card 3 1 4711"));
    EXPECT_TRUE(semEventos(3));
    comando(3, 1);
    avancar(300); // opened
    EXPECT_TRUE(semEventos(3));
    comando(3, 10); // a ping between: the next release is one of its own
    comando(3, 1);
    avancar(300); // it stands open
    EXPECT_EQ(sim.controle(QStringLiteral("passages 3")), QStringLiteral("OK 1"));
    controle(QStringLiteral("door 3 1 close"));
    EXPECT_TRUE(semEventos(3));
    comando(3, 1);
    avancar(300);
    EXPECT_TRUE(semEventos(3));
    comando(3, 10);
    EXPECT_EQ(sim.controle(QStringLiteral("passages 3")), QStringLiteral("OK 2"));
    EXPECT_EQ(linhasDoRegistro(QStringLiteral("passagens.log")),
        QStringList({ QStringLiteral("2024-05-01T09:57:30.300 3 4711 same 2024-05-01T10:00:00.300"),
            QStringLiteral("2024-05-01T09:57:30.600 3 4711 open 2024-05-01T10:00:00.600"),
            QStringLiteral("2024-05-01T09:57:30.900 3 4711 same 2024-05-01T10:00:00.900") }));
}

// What the terminal was handed and shown is logged in order, on the
// simulator's clock: each card event the monitor took, each message put on
// the display, its blanks kept; an event that carries no card (a door) and
// a command refused at its length show nothing.
TEST_F(Modelos, TheCardsTakenAndTheMessagesShownAreLoggedInOrder)
{
    controle(QStringLiteral("card 3 1 4711"));
    EXPECT_TRUE(semEventos(3));
    avancar(1500);
    const QByteArray linhas(" Acesso Negado   Passe o cartao ");
    ZarvoBytes mensagem(linhas.begin(), linhas.end());
    mensagem.push_back(3);
    comando(3, 104, mensagem);
    ASSERT_TRUE(zarvo->SendData(3, 104, ZarvoBytes(10, 'x'), 0));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Nack"), 3, 104))
        << "a display message of another length is refused";
    controle(QStringLiteral("door 3 1 open"));
    EXPECT_TRUE(semEventos(3));
    avancar(500);
    controle(QStringLiteral("card 3 1 0815"));
    EXPECT_TRUE(semEventos(3));
    EXPECT_EQ(linhasDoRegistro(QStringLiteral("visor.log")),
        QStringList({ QStringLiteral("2024-05-01T10:00:00.000 3 card 4711"),
            QStringLiteral("2024-05-01T10:00:01.500 3 display  Acesso Negado  | Passe o cartao "),
            QStringLiteral("2024-05-01T10:00:02.000 3 card 0815") }));
}

// The visitor's card falls into the urn after relay 2, or does not fall, or
// the urn is full.
TEST_F(Modelos, TheUrnTakesTheCardDoesNotOrIsFull)
{
    controle(QStringLiteral("card 7 2 4711"));
    EXPECT_EQ(proximoEvento(7, 7), QByteArray("034204070101ff"));

    controle(QStringLiteral("urn 7 nofall"));
    comando(7, 2);
    avancar(60000);
    EXPECT_TRUE(semEventos(7)) << "the card did not fall";

    controle(QStringLiteral("urn 7 fall 300"));
    comando(7, 2);
    avancar(299);
    EXPECT_TRUE(semEventos(7));
    avancar(1);
    EXPECT_EQ(proximoEvento(7, 7), QByteArray("07ff04070101ff")) << "the card read at reader 2";

    controle(QStringLiteral("urn 7 full 100"));
    comando(7, 2);
    avancar(100);
    EXPECT_EQ(proximoEvento(7, 3), QByteArray("14ffff"));

    controle(QStringLiteral("urn 7 fell"));
    EXPECT_EQ(proximoEvento(7, 7), QByteArray("07ff04070101ff")) << "at once, without a relay";
}

// The housing status comes as an event of input 3 and as the third level
// of the sensor answer; the collector's button as a press on its input.
TEST_F(Modelos, HousingAndExternalButtonReportOnTheirInputs)
{
    controle(QStringLiteral("tamper 7 2"));
    EXPECT_EQ(proximoEvento(7), QByteArray("0a02"));
    ASSERT_TRUE(zarvo->ReceiveData(7, 208, 3));
    const auto niveis = coletor.esperar(QStringLiteral("Data"), 7, 208);
    ASSERT_TRUE(niveis);
    EXPECT_EQ(bytesDe(niveis->dados).toHex(), QByteArray("000002"));
    controle(QStringLiteral("button 7"));
    EXPECT_EQ(proximoEvento(7), QByteArray("0801"));
    controle(QStringLiteral("button 7 2"));
    EXPECT_EQ(proximoEvento(7), QByteArray("0901"));
    controle(QStringLiteral("tamper 7 4"), QStringLiteral("ERR tamper N STATUS(0-3)"));
}

// An input the monitor switched off with command 107 reports nothing.
TEST_F(Modelos, InputsTheMonitorSwitchedOffReportNothing)
{
    comando(3, 107, { 0, 0, 3, 0, 0 }); // reader 2 alone
    controle(QStringLiteral("card 3 1 55"), QStringLiteral("OK ignored: input off"));
    controle(QStringLiteral("key 3 5"), QStringLiteral("OK ignored: input off"));
    controle(QStringLiteral("card 3 2 56"));
    EXPECT_EQ(proximoEvento(3, 3), QByteArray("034205"));
    controle(QStringLiteral("door 3 2 open"));
    EXPECT_EQ(proximoEvento(3), QByteArray("0901")) << "sensors are never switched off";

    comando(3, 107, { 10, 2, 1, 15, 17 }); // the keypad alone, for a password
    controle(QStringLiteral("card 3 2 57"), QStringLiteral("OK ignored: input off"));
    controle(QStringLiteral("key 3 1234 35"));
    EXPECT_EQ(proximoEvento(3, 3), QByteArray("012301"));

    comando(3, 107, { 0, 0, 13, 0, 0 }); // both readers with fingers
    controle(QStringLiteral("finger 3 2 9"));
    EXPECT_EQ(proximoEvento(3), QByteArray("0c26"));
    controle(QStringLiteral("key 3 1"), QStringLiteral("OK ignored: input off"));
}

// Lost and refused acknowledgements and a dropped link, as the library
// reports them.
TEST_F(Modelos, TheLineLosesRefusesAndDrops)
{
    controle(QStringLiteral("ackloss 3 1"));
    ASSERT_TRUE(zarvo->SendData(3, 8, {}, 0));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Timeout"), 3, 8));
    EXPECT_TRUE(sim.controle(QStringLiteral("state 3")).contains(QStringLiteral("beeps=1/0")))
        << "carried out all the same";
    comando(3, 8);

    controle(QStringLiteral("nack 3 107 2"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(zarvo->SendData(3, 107, { 0, 0, 2, 0, 0 }, 0));
        EXPECT_TRUE(coletor.esperar(QStringLiteral("Nack"), 3, 107));
    }
    comando(3, 107, { 0, 0, 2, 0, 0 });
    comando(3, 8);

    controle(QStringLiteral("drop 7 300"));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Disconnected"), 7));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Connected"), 7));
    comando(7, 10);
    const QString trafego = sim.controle(QStringLiteral("traffic 3"));
    EXPECT_TRUE(trafego.startsWith(QLatin1String("OK rx_frames=6 "))) << qPrintable(trafego);
}

// A fault booked for the door's next opening or closing strikes then: the
// link lost as the sensor reports it (the event waits in the terminal and
// goes once the link is back), or just after its event went, its answer
// lost (the terminal sends it again over the new link, and it is answered
// there); a silence instead
// takes no frame until it ends, and then the event goes.
TEST_F(Modelos, ALinkLostOrSilentAsTheDoorMovesHandsItsEventOverOnceBack)
{
    controle(QStringLiteral("walk 3 1 open 500 close 1000"));
    struct Caso
    {
        const char *falha;
        int ouvidoAntes; // times the event came before the fault struck (0, 1)
        const char *evento;
    };
    const Caso casos[] = {
        { "drop 3 at open 300", 0, "0801" },
        { "drop 3 at open sent 300", 1, "0801" },
        { "drop 3 at close 300", 0, "0800" },
        { "drop 3 at close sent 300", 1, "0800" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.falha);
        controle(QString::fromLatin1(c.falha));
        comando(3, 1);
        const bool abertura = QByteArray(c.evento) == "0801";
        if (!abertura) {
            avancar(500);
            EXPECT_EQ(proximoEvento(3), QByteArray("0801"));
            ASSERT_TRUE(semEventos(3));
            avancar(1000);
        } else {
            avancar(500);
        }
        if (c.ouvidoAntes > 0) {
            EXPECT_EQ(proximoEvento(3), QByteArray(c.evento));
            avancar(100);
        }
        EXPECT_TRUE(coletor.esperar(QStringLiteral("Disconnected"), 3));
        EXPECT_TRUE(coletor.esperar(QStringLiteral("Connected"), 3));
        // A repeat the library heard already it answers as before, without
        // handing it over again.
        if (c.ouvidoAntes == 0) {
            EXPECT_EQ(proximoEvento(3), QByteArray(c.evento)) << "once the link is back";
        }
        ASSERT_TRUE(semEventos(3));
        if (abertura) {
            avancar(1000);
            EXPECT_EQ(proximoEvento(3), QByteArray("0800"));
            ASSERT_TRUE(semEventos(3));
        }
    }

    controle(QStringLiteral("silent 3 at open 2000"));
    comando(3, 1);
    avancar(500);
    ASSERT_TRUE(zarvo->SendData(3, 8, {}, 0));
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Timeout"), 3, 8)) << "silent";
    avancar(2000);
    EXPECT_EQ(proximoEvento(3), QByteArray("0801")) << "once the silence is over";
    comando(3, 8);

    controle(QStringLiteral("silent 3 at open 1000 2"),
        QStringLiteral("ERR silent N at open|close [sent] [MS]"));
    controle(QStringLiteral("drop 3 at opening"),
        QStringLiteral("ERR drop N at open|close [sent] [MS]"));
}

// A ticket garbled on the line is never answered: the terminal sends it
// again, the same, a while later, and once it is answered it is gone.
TEST_F(Modelos, ATicketLeftUnansweredGoesAgain)
{
    controle(QStringLiteral("noise 3 1"));
    controle(QStringLiteral("card 3 1 4711"));
    controle(QStringLiteral("noise 3 off"));
    EXPECT_TRUE(sim.controle(QStringLiteral("state 3")).contains(QStringLiteral(" events=1 ")))
        << "still waiting for its answer";
    avancar(3000);
    EXPECT_EQ(proximoEvento(3), QByteArray("0242")) << "the card at reader 1, sent again";
    EXPECT_TRUE(semEventos(3));
}

// "load ... now" presents its cards at once at terminals of the range, drawn
// from the seed; the run's counter sums every terminal's traffic and starts
// again from zero, and it counts what the event library itself counted.
TEST_F(Modelos, ALoadAtOnceRepeatsFromTheSeedAndTheRunsTrafficIsCounted)
{
    // Each card as "terminal:card", in the order the tickets of each
    // terminal came.
    const auto rodada = [&](const QString &semente) {
        controle(QStringLiteral("seed ") + semente);
        controle(QStringLiteral("load 3-7 6 now cards 100-199"));
        std::map<int, QStringList> porTerminal;
        for (int i = 0; i < 6; ++i) {
            std::optional<Evento> e;
            esperar([&] {
                for (auto it = coletor.eventos.begin(); it != coletor.eventos.end(); ++it)
                    if (it->nome == QLatin1String("Ticket")) {
                        e = *it;
                        coletor.eventos.erase(it);
                        return true;
                    }
                return false;
            });
            if (!e) {
                ADD_FAILURE() << "ticket " << i << " did not come";
                break;
            }
            const QByteArray registro = bytesDe(e->dados).mid(2);
            EXPECT_EQ(quint8(registro[0]), 2) << "a card at reader 1";
            const int cartao
                = quint8(registro[2]) * 100 + quint8(registro[3]) * 10 + quint8(registro[4]);
            EXPECT_TRUE(cartao >= 100 && cartao <= 199) << cartao;
            porTerminal[e->terminal] << QString::number(cartao);
        }
        EXPECT_TRUE(semEventos(3) && semEventos(7));
        // Answered, so the simulator has read the ticket answers before.
        comando(3, 8);
        comando(7, 8);
        return porTerminal;
    };

    controle(QStringLiteral("traffic reset"));
    controle(QStringLiteral("traffic"),
        QStringLiteral("OK rx_frames=0 rx_bytes=0 tx_frames=0 tx_bytes=0"));
    const TrafegoZarvo antes = zarvo->Trafego();
    const auto primeira = rodada(QStringLiteral("11"));
    EXPECT_EQ(rodada(QStringLiteral("11")), primeira) << "the same seed, the same cards";
    EXPECT_EQ(primeira.size(), 2u) << "both terminals of the range drew cards";

    // Twelve tickets and their answers, four commands and their acks:
    // the event library's own count says the same.
    const TrafegoZarvo t = zarvo->Trafego();
    const std::string soma = sim.controle(QStringLiteral("traffic")).toStdString();
    EXPECT_EQ(soma,
        QStringLiteral("OK rx_frames=%1 rx_bytes=%2 tx_frames=%3 tx_bytes=%4")
            .arg(t.quadrosEnviados - antes.quadrosEnviados)
            .arg(t.bytesEnviados - antes.bytesEnviados)
            .arg(t.quadrosRecebidos - antes.quadrosRecebidos)
            .arg(t.bytesRecebidos - antes.bytesRecebidos)
            .toStdString());
    EXPECT_EQ(soma,
        QStringLiteral("OK rx_frames=16 rx_bytes=%1 tx_frames=16 tx_bytes=%2")
            .arg(12 * 18 + 4 * 17)
            .arg(12 * 41 + 4 * 17)
            .toStdString());

    // One terminal's counters start again; the run's sum is the other's.
    const QString de7 = sim.controle(QStringLiteral("traffic 7"));
    controle(QStringLiteral("traffic 3 reset"));
    controle(QStringLiteral("traffic 3"),
        QStringLiteral("OK rx_frames=0 rx_bytes=0 tx_frames=0 tx_bytes=0"));
    controle(QStringLiteral("traffic"), de7);

    for (const char *errado : { "load 3-7 0 now", "load 3-7 2.5 now", "load 40-50 2 now",
             "load 3-7 2 now for 100", "traffic reset 3" })
        EXPECT_TRUE(sim.controle(QString::fromLatin1(errado)).startsWith(QLatin1String("ERR")))
            << errado;
}

// On a paced serial line every byte takes ten bit times each way: a command
// and its acknowledgement take (bytes there + bytes back) x 10 / baud.
TEST(LinhaSerial, BytesArePacedAtTheLineSpeed)
{
    garantirAplicacao();
    SimProcesso sim;
    INICIAR_SIMULADOR(sim,
        QStringLiteral("[simulator]\nserial={dir}/ttyZ1\ncontrol={dir}/controle\n"
                       "baud=9600\n[terminal.1]\nlink=serial\n"));
    qputenv("PORTARIS_ZARVO_COM1", sim.caminho(QStringLiteral("ttyZ1")).toLocal8Bit());
    auto serial = zarvo::abrirZarvo2K(portaris::teste::CaminhoConstruido(ZARVO2K_PATH));
    ASSERT_EQ(serial->InicializaCom(1, 9600), 1);
    QByteArray textos(416, 'A');
    ASSERT_EQ(serial->Envia_Dados(1, textos, 106, 416, 0), ZARVO_ENVIADO) << "the line is up";

    const std::size_t ida = zarvo::encodeFrame(
        { zarvo::FrameType::Command, 1, 106, 0, 0, std::vector<std::uint8_t>(416, 'A') })
                                .size();
    const std::size_t volta
        = zarvo::encodeFrame({ zarvo::FrameType::Ack, 1, 106, 0, 0, {} }).size();
    constexpr int kVezes = 3;
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < kVezes; ++i)
        ASSERT_EQ(serial->Envia_Dados(1, textos, 106, 416, 0), ZARVO_ENVIADO);
    const double medidoMs = double(relogio.nsecsElapsed()) / 1e6;
    const double esperadoMs = double(kVezes * (ida + volta)) * 10 * 1000 / 9600;
    // A paced line is never faster than its speed; a busy machine can only add
    // time, so the upper bound only catches a rate far below the configured one.
    EXPECT_GE(medidoMs, esperadoMs * 0.9);
    EXPECT_LT(medidoMs, esperadoMs * 3);
    serial->FinalizaCom();

    const QString trafego = sim.controle(QStringLiteral("traffic 1"));
    EXPECT_EQ(trafego,
        QStringLiteral("OK rx_frames=%1 rx_bytes=%2 tx_frames=%1 tx_bytes=%3")
            .arg(kVezes + 1)
            .arg((kVezes + 1) * ida)
            .arg((kVezes + 1) * volta));
}

} // namespace

// Without pseudo-terminals every serial-line test skips; this one failure
// says why, so a run on such a machine cannot pass by skipping them all.
TEST(PseudoTerminais, ThisMachineCanCreateThem)
{
    EXPECT_TRUE(pseudoTerminaisDisponiveis()) << kSemPseudoTerminais;
}
