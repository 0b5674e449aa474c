// The online path of the terminal object against simulated terminals (the
// simulator's in-process loopback as the serial and TCP libraries) and a
// database of each engine: decoding of online events, the poll, link
// checks, sensor levels, location names, the offline-record check, sound
// signalling, release timing, identification and the access release.
#include "AjusteConfiguracao.h"
#include "AmbienteTerminal.h"
#include "PessoaAcessoTeste.h"

#include "comum/modGlobalTabelas.h"
#include "terminal/ComandosZarvo.h"
#include "terminal/EstadoZarvo.h"

#include <array>
#include <random>

namespace {

// Expected times are compared with this instant for equality, so the clock the terminal object
// sees has to stand exactly here. A record without a valid time decodes to it.
const QDateTime Agora(QDate(2026, 12, 31), QTime(23, 59, 58));

// A 22-byte online event record; no time when quando is null.
QByteArray registro(int tipo, int sentido, const QString &digitos, const QDateTime &quando = {})
{
    // Bytes not written below stay 255. In the card bytes the first 255 ends the digits, and in
    // the time bytes 255 gives no valid date, so the decoder falls back on the clock.
    QByteArray r(22, char(0xFF));
    r[0] = char(tipo);
    r[1] = char(sentido);
    // Card digits start at byte 2, one value per byte: "1234" fills bytes 2 to 5 with 1, 2, 3, 4.
    // The length is not checked. Beyond 14 digits the loop would run into the time bytes that
    // start at 16.
    int p = 2;
    for (QChar c : digitos)
        r[p++] = char(c.digitValue());
    if (quando.isValid()) {
        r[16] = char(quando.date().day());
        r[17] = char(quando.date().month());
        // The record holds only two digits of the year, 2026 as 26; the decoder has to choose the
        // century.
        r[18] = char(quando.date().year() % 100);
        r[19] = char(quando.time().hour());
        r[20] = char(quando.time().minute());
        r[21] = char(quando.time().second());
    }
    return r;
}

// Fixture for the parameterised tests below. It builds terminals from a database row and gives
// access to the simulated terminal on the other end, so a test can set faults there and then look
// at what the object decoded or sent.
class Online : public TerminalNoBanco
{
protected:
    void TearDown() override
    {
        // Identification object and Funcoes are taken out of the context before the base class
        // tears down, so that a test's own identification does not stay set in the context.
        ambiente->contexto->DefinirIdentificacao(nullptr);
        ambiente->contexto->Funcoes = {};
        TerminalNoBanco::TearDown();
    }
    // Terminal 1: a door terminal of 4 card digits with prefix 7.
    std::unique_ptr<CZarvo> porta(const QVariantMap &mudar = {})
    {
        // Prefix and database row are both written before criar(1) builds the terminal. With
        // prefix 7 and 4 digits, the card "98" becomes 70098.
        ambiente->ini(QStringLiteral("[Concatenar]\nZARVO1=7\n"));
        QVariantMap m { { QStringLiteral("NumDigitos"), 4 } };
        // Inserting a map replaces the values of keys already there, so mudar can override
        // NumDigitos as well as add columns.
        m.insert(mudar);
        inserirZarvo(1, m);
        return criar(1);
    }
    SimTerminal &sim(quint16 n = 1) { return ambiente->terminal(n); }
    std::vector<int> comandos(quint16 n = 1)
    {
        // Commands and requests only: the acknowledgements of replies repeat their code.
        std::vector<int> r;
        // Codes come out in the order received, repeats included. The log keeps growing, so a test
        // that counts commands clears sim().log just before the calls it is interested in.
        for (const QuadroRecebido &q : ambiente->terminal(n).log)
            if (q.tipo == quint8(zarvo::FrameType::Command)
                || q.tipo == quint8(zarvo::FrameType::Request))
                r.push_back(q.comando);
        return r;
    }
};

// --- decoding ---

struct CasoDecodificacao
{
    const char *nome;
    // Runs after the common reset in the loop, so a case states only what differs from a plain
    // door terminal with reader 1 enabled.
    std::function<void(CZarvo &)> preparar;
    QByteArray registro;
    // Expected type, which may differ from byte 0 of the record: a finger sent as 12 is expected
    // as reader type 3 in the last case.
    qint32 tipo;
    // Either the direction byte unchanged, as at a door, or the direction worked out: 1 on the
    // side of reader 1, 0 on the side of reader 2.
    qint32 sentido;
    bool solicitaEntradaSaida;
};

TEST_P(Online, RecordsDecodeToTheirFieldsByTheTerminalsKind)
{
    auto z = porta();
    // With both readers enabled the reader decides the direction, not the record: both cases send
    // 66, and type 2 must give 1 while type 3 gives 0.
    const auto catracaDupla = [](CZarvo &t) {
        ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
            conf.Catraca = true;
            conf.Leitor1Habilitado = conf.Leitor2Habilitado = true;
        });
    };
    const std::vector<CasoDecodificacao> casos = {
        { "door terminal", [](CZarvo &) {}, registro(2, 66, QStringLiteral("1234")), 2, 66, false },
        { "two-way turnstile, reader 1", catracaDupla, registro(2, 66, QStringLiteral("1234")), 2,
            1, false },
        { "two-way turnstile, reader 2", catracaDupla, registro(3, 66, QStringLiteral("1234")), 3,
            0, false },
        { "keypad without direction at a turnstile",
            [](CZarvo &t) {
                // Direction 255 means none was given. At a turnstile the decoder cannot work it
                // out, so it keeps 255 and raises SolicitaEntradaSaida.
                ajustarConfiguracao(t, [](ConfiguracaoZarvo &conf) { conf.Catraca = true; });
            },
            registro(1, 255, QStringLiteral("1234")), 1, 255, true },
        { "function request at a turnstile",
            [](CZarvo &t) {
                // Direction 65 passes through unchanged even at a turnstile, and no question of
                // entry or exit is raised.
                ajustarConfiguracao(t, [](ConfiguracaoZarvo &conf) { conf.Catraca = true; });
            },
            registro(1, 65, QStringLiteral("12")), 1, 65, false },
        { "keypad entry in the reader's direction",
            [](CZarvo &t) {
                ajustarConfiguracao(t, [](ConfiguracaoZarvo &conf) { conf.Catraca = true; });
            },
            registro(1, 66, QStringLiteral("12")), 1, 1, false },
        { "one-way turnstile",
            [](CZarvo &t) {
                // A one-way turnstile has a single direction, so 67 must also come out as 1.
                ajustarConfiguracao(t, [](ConfiguracaoZarvo &conf) {
                    conf.Catraca = conf.CatracaUnidirecional = true;
                });
            },
            registro(2, 67, QStringLiteral("1")), 2, 1, false },
        { "free exit",
            [](CZarvo &t) {
                // The same 255 that raises the question at an ordinary turnstile is settled as 1
                // here, because with the exit free only an entry needs a decision.
                ajustarConfiguracao(
                    t, [](ConfiguracaoZarvo &conf) { conf.Catraca = conf.CatracaSaidaLib = true; });
            },
            registro(1, 255, QStringLiteral("1")), 1, 1, false },
        { "card collector, reader 2",
            [](CZarvo &t) {
                ajustarConfiguracao(t, [](ConfiguracaoZarvo &conf) { conf.ColetorUrna = true; });
            },
            registro(3, 66, QStringLiteral("1")), 3, 0, false },
        { "finger at reader 2 of a ZarvoAcesso2", [](CZarvo &t) { t.Modelo().ZarvoAcesso2 = true; },
            registro(12, 38, QStringLiteral("1")), 3, 38, false },
    };
    for (const CasoDecodificacao &c : casos) {
        SCOPED_TRACE(c.nome);
        // All cases share one terminal object, so each flag a case may set is put back first.
        // Otherwise a turnstile setting would leak into the cases after it.
        z->Modelo().ZarvoAcesso2 = false;
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
            conf.Catraca = conf.CatracaUnidirecional = conf.CatracaSaidaLib = conf.ColetorUrna
                = false;
            conf.Leitor1Habilitado = true;
            conf.Leitor2Habilitado = false;
        });
        c.preparar(*z);
        NumeroDecimal n;
        // The last argument tells the decoder that the record is a turn's. It is false here, so
        // the card is decoded too.
        z->DecodificarBufferRecebido(c.registro, n, false);
        EXPECT_EQ(z->Leitura().tipoEntrada, c.tipo);
        EXPECT_EQ(z->Leitura().SentidoCartao, c.sentido);
        EXPECT_EQ(z->Leitura().SolicitaEntradaSaida, c.solicitaEntradaSaida);
    }
}

TEST_P(Online, CardPrefixPasswordAndTime)
{
    auto z = porta();
    NumeroDecimal n;
    z->DecodificarBufferRecebido(registro(2, 66, QStringLiteral("1234")), n, false);
    // Three forms of the same digits: the reading's card has prefix and padding, the output number
    // has only the digits, and the password is the digit text as it came.
    EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("71234"));
    EXPECT_EQ(n.texto(), QStringLiteral("1234"));
    EXPECT_EQ(z->Leitura().Senha, QStringLiteral("1234"));
    EXPECT_EQ(z->Leitura().DataHoraEvento, Agora);

    const struct
    {
        // Year 5 must become 2005 and 95 must become 1995. The third row is 31 February, which is
        // no date, so the clock's time is expected instead of an error.
        int dia, mes, ano;
        QDateTime esperado;
    } datas[] = {
        { 1, 2, 5, QDateTime(QDate(2005, 2, 1), QTime(8, 9, 10)) },
        { 1, 2, 95, QDateTime(QDate(1995, 2, 1), QTime(8, 9, 10)) },
        { 31, 2, 26, Agora },
    };
    for (const auto &d : datas) {
        // The time bytes are written by hand because registro() takes a QDateTime, which cannot
        // carry an impossible date such as 31 February.
        QByteArray r = registro(2, 66, QStringLiteral("1"));
        r[16] = char(d.dia);
        r[17] = char(d.mes);
        r[18] = char(d.ano);
        r[19] = 8;
        r[20] = 9;
        r[21] = 10;
        z->DecodificarBufferRecebido(r, n, false);
        EXPECT_EQ(z->Leitura().DataHoraEvento, d.esperado) << d.ano;
    }

    // A turn's ticket leaves the card alone; waiting for the keypad
    // definition leaves card, password and time alone.
    z->DecodificarBufferRecebido(registro(6, 66, QStringLiteral("99")), n, true);
    EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("70001")); // from the last record
    // In this state only type and direction are taken from a record. The turnstile with two
    // readers makes the direction visible: type 3 must give 0, while card 5555 and the time three
    // days back are ignored.
    z->setEstadoAtual(estEsperaDefinicaoTeclado);
    ajustarConfiguracao(
        *z, [&](ConfiguracaoZarvo &conf) { conf.Catraca = conf.Leitor2Habilitado = true; });
    z->DecodificarBufferRecebido(
        registro(3, 66, QStringLiteral("5555"), Agora.addDays(-3)), n, false);
    EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("70001"));
    EXPECT_EQ(z->Leitura().DataHoraEvento, Agora); // the turn's time, not the record's
    EXPECT_EQ(z->Leitura().tipoEntrada, 3);
    EXPECT_EQ(z->Leitura().SentidoCartao, 0);
}

TEST_P(Online, DigitTextReadersAndLongCards)
{
    // For reader type 7 each byte is written out as a decimal number and the texts are joined: 1,
    // 23, 4 gives "1234". The password is emptied, since these bytes are not typed digits.
    auto z = porta({ { QStringLiteral("TipoLeitor"), 7 } });
    QByteArray r = registro(2, 66, QString());
    r[2] = 1;
    r[3] = 23;
    r[4] = 4;
    // The number and the password start with other values, so the checks show that the first is
    // overwritten and the second cleared.
    NumeroDecimal n(5);
    z->Leitura().Senha = QStringLiteral("x");
    z->DecodificarBufferRecebido(r, n, false);
    EXPECT_EQ(n.texto(), QStringLiteral("1234"));
    EXPECT_TRUE(z->Leitura().Senha.isEmpty());
    // Only 255 bytes: no digit text, the caller's value stays.
    NumeroDecimal antes(42);
    z->DecodificarBufferRecebido(registro(2, 66, QString()), antes, false);
    EXPECT_EQ(antes.texto(), QStringLiteral("42"));
}

TEST_P(Online, TheClockIsCheckedOnlyForFirmwareThatKeepsSeconds)
{
    // The setting is stored before porta() creates the terminal, so it is already in place when
    // the object is built.
    exec(QStringLiteral("UPDATE Configuracoes SET HabilitarRelogioSegundos = ?"), { true });
    auto z = porta();
    z->Biometria().VersaoSuperior = 2;
    NumeroDecimal n;
    // Two seconds behind is tolerated and the record's own time is kept. Five seconds behind, in
    // the next decode, raises RelogioAtrasado and the clock's time replaces the record's.
    z->DecodificarBufferRecebido(registro(2, 66, QStringLiteral("1"), Agora.addSecs(-2)), n, false);
    EXPECT_FALSE(z->Linha().RelogioAtrasado);
    EXPECT_EQ(z->Leitura().DataHoraEvento, Agora.addSecs(-2));
    z->DecodificarBufferRecebido(registro(2, 66, QStringLiteral("1"), Agora.addSecs(-5)), n, false);
    EXPECT_TRUE(z->Linha().RelogioAtrasado);
    EXPECT_EQ(z->Leitura().DataHoraEvento, Agora);
    // The flag is lowered by hand so that the last decode would have to raise it again. With
    // VersaoSuperior at 0, the same five seconds must leave it down.
    z->Linha().RelogioAtrasado = false;
    z->Biometria().VersaoSuperior = 0;
    z->DecodificarBufferRecebido(registro(2, 66, QStringLiteral("1"), Agora.addSecs(-5)), n, false);
    EXPECT_FALSE(z->Linha().RelogioAtrasado);
}

TEST_P(Online, AFingerIsTurnedIntoAReaderByThePersonsRules)
{
    auto id = std::make_shared<IdentificacaoTeste>();
    ambiente->contexto->DefinirIdentificacao(id);
    auto z = porta();
    // Each reader gets a location of its own, because the side of a finger is worked out from the
    // person's last location. Last seen at 20, reader 2's location, gives direction 0 and type 3;
    // last seen at 10 gives direction 1 and type 2.
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
        conf.Leitor1Local = 10;
        conf.Leitor2Local = 20;
        conf.Catraca = true;
        conf.Leitor2Habilitado = true;
    });
    NumeroDecimal n;
    id->pessoa->ultimoLocal = 20; // came in: the exit side
    z->DecodificarBufferRecebido(registro(12, 0, QStringLiteral("4321")), n, false);
    // The person is looked up once for the record, by the card with its prefix: digits 4321 are
    // asked for as 74321.
    EXPECT_EQ(id->cartoes, std::vector<QString> { QStringLiteral("74321") });
    EXPECT_TRUE(z->Biometria().IdentificacaoBio);
    EXPECT_EQ(z->Leitura().SentidoCartao, 0);
    EXPECT_EQ(z->Leitura().tipoEntrada, 3);
    id->pessoa->ultimoLocal = 10;
    z->DecodificarBufferRecebido(registro(12, 0, QStringLiteral("4321")), n, false);
    EXPECT_EQ(z->Leitura().SentidoCartao, 1);
    EXPECT_EQ(z->Leitura().tipoEntrada, 2);
}

// A ticket queued behind a pending one decodes exactly as the direct path.
TEST_P(Online, AQueuedTicketDecodesAtTheSameOffsetsAsTheFirst)
{
    auto z = porta();
    const QDateTime quando(QDate(2026, 12, 30), QTime(7, 45, 12));
    for (const QByteArray &r : { registro(2, 66, QStringLiteral("1234"), quando),
             registro(3, 67, QStringLiteral("98"), quando),
             registro(1, 65, QStringLiteral("3"), quando) }) {
        // A ticket is a header of two bytes followed by the 22-byte record, 24 in all. The
        // explicit length is needed because the header contains a zero byte, at which a plain C
        // string would end.
        const QByteArray ticket = QByteArray("\x01\x00", 2) + r;
        CEvento e;
        // The queue's decoder takes the whole ticket and the direct one the bare record, so their
        // offsets differ by two. Comparing both results field by field catches a shift in either.
        z->DecodificarBufferRecebidoEvento(e, ticket);
        NumeroDecimal n;
        z->DecodificarBufferRecebido(r, n, false);
        EXPECT_EQ(e.TipoEvento, z->Leitura().tipoEntrada);
        EXPECT_EQ(e.SentidoCartao, z->Leitura().SentidoCartao);
        EXPECT_EQ(e.Cartao, z->Leitura().Cartao());
        EXPECT_EQ(e.DataHoraEvento, quando);
        EXPECT_EQ(e.LeitorOwner, r[0] == 3 ? 2 : 1);
    }
}

// The decoded reading is a value: the reading in progress changes only when
// it is taken, and what the record does not carry comes from it.
TEST_P(Online, TheDecodedReadingChangesNothingUntilItIsTaken)
{
    auto z = porta();
    NumeroDecimal n;
    z->DecodificarBufferRecebido(registro(2, 66, QStringLiteral("1234")), n, false);
    // The record decoded next comes from reader 2. Setting 1 here shows that decoding does not
    // derive Leitor from the type but carries over the reader already decided.
    z->Leitura().Leitor = 1;
    const quint64 chegada = z->Leitura().ChegadaEvento;
    const LeituraCartao lida
        = z->DecodificarLeitura(registro(3, 67, QStringLiteral("98")), n, false);
    EXPECT_EQ(z->Leitura().tipoEntrada, 2);
    EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("71234"));
    EXPECT_EQ(z->Leitura().Senha, QStringLiteral("1234"));
    EXPECT_EQ(z->Leitura().ChegadaEvento, chegada);
    EXPECT_EQ(lida.tipoEntrada, 3);
    EXPECT_EQ(lida.Cartao().texto(), QStringLiteral("70098"));
    EXPECT_EQ(lida.Senha, QStringLiteral("98"));
    EXPECT_EQ(lida.Leitor, 1) << "the reader decided stays until a step changes it";
    // The arrival mark rises with each decoding. The new one is found only in the returned value;
    // the reading in progress keeps its own, as checked above.
    EXPECT_GT(lida.ChegadaEvento, chegada);
}

TEST_P(Online, TicketsOfTheEventLibraryGoToTheObjectThenToTheQueue)
{
    auto z = porta();
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    const QByteArray primeiro = QByteArray("\x01\x00", 2) + registro(2, 66, QStringLiteral("1111"));
    const QByteArray segundo = QByteArray("\x01\x00", 2) + registro(3, 66, QStringLiteral("2222"));
    // True means the ticket was decoded into the object and waits for the poll, with
    // RecebeuTicketTCP raised. While it is pending, the next ticket goes to the queue and the
    // answer is false.
    EXPECT_TRUE(z->ReceberTicketOnline(primeiro, false));
    EXPECT_TRUE(z->Linha().RecebeuTicketTCP);
    EXPECT_FALSE(z->ReceberTicketOnline(segundo, false)) << "queued, not taken: refused";
    EXPECT_EQ(z->ExisteElementoNaFila(), 1);

    // The poll hands over the pending ticket first and lowers the flag. Only the following poll
    // reaches the queue.
    EXPECT_EQ(z->VerificaEstado(), 2);
    EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("71111"));
    EXPECT_FALSE(z->Linha().RecebeuTicketTCP);
    EXPECT_FALSE(z->Leitura().VeioDaFila);

    EXPECT_EQ(z->VerificaEstado(), 3);
    EXPECT_TRUE(z->Leitura().VeioDaFila);
    EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("72222"));
    EXPECT_EQ(z->Leitura().Leitor, 2);
    // Polling does not take an event out of the queue. The caller removes it once handled; without
    // this the next poll would find the same card again.
    z->RemoverDaFila();
    EXPECT_EQ(z->VerificaEstado(), CZarvo::EstadoNadaAProcessar);
    // An empty poll does not reset VeioDaFila, which still describes the last event handed over.
    EXPECT_TRUE(z->Leitura().VeioDaFila);

    // A direct release pending for no door.
    z->ReceberTicketOnline(primeiro, false);
    z->setLiberarDireto(QStringLiteral("True"));
    // The poll answers with the direct release in place of the card's type 2. The ticket is used
    // up all the same: the flag is already down in the next checks.
    EXPECT_EQ(z->VerificaEstado(), CZarvo::EstadoLiberacaoDireta);
    // Biometric answers belong to the engine; a card read while templates
    // go out waits in the queue for the engine (the terminal does not offer
    // it twice), a turn goes through.
    EXPECT_TRUE(
        z->ReceberTicketOnline(QByteArray("\x01\x00", 2) + registro(13, 21, QString()), false));
    EXPECT_FALSE(z->Linha().RecebeuTicketTCP);
    EXPECT_EQ(z->ExisteElementoNaFila(), 0);
    // The second argument says that templates are going out. A card is then queued and refused
    // even though nothing is pending, whereas the turn further down is taken into the object.
    EXPECT_FALSE(z->ReceberTicketOnline(segundo, true));
    EXPECT_FALSE(z->Linha().RecebeuTicketTCP);
    ASSERT_EQ(z->ExisteElementoNaFila(), 1);
    EXPECT_EQ(z->VerificaEstado(), 3);
    EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("72222"));
    z->RemoverDaFila();
    EXPECT_TRUE(
        z->ReceberTicketOnline(QByteArray("\x01\x00", 2) + registro(6, 66, QString()), true));
    EXPECT_TRUE(z->Linha().RecebeuTicketTCP);
}

// A ticket that comes while the reading in progress is still to be read
// waits in the queue with what it carries: the reading keeps its password,
// its question of entry or exit and its finger, whatever the event behind
// it; the queued event brings its own when its turn comes. A finger's flag
// is its access's: an event looked at meanwhile does not take it away.
TEST_P(Online, ATicketQueuedBehindTheReadingInProgressLeavesItAlone)
{
    ambiente->contexto->DefinirIdentificacao(std::make_shared<IdentificacaoTeste>());
    auto z = porta();
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    // The written return type makes a QByteArray out of the sum even where Qt's string builder is
    // switched on and + yields a QStringBuilder instead.
    const auto ticket = [](int tipo, int sentido, const char *digitos) -> QByteArray {
        return QByteArray("\x01\x00", 2) + registro(tipo, sentido, QString::fromLatin1(digitos));
    };
    struct Leitura
    {
        const char *nome;
        bool catraca; // a two-way turnstile
        QByteArray ticket;
        QString senha;
        bool solicitaEntradaSaida;
        bool identificacaoBio;
    };
    // Each reading leaves a different mark on the object: a password alone, the entry or exit
    // question raised by 255 at a turnstile, or the finger's flag. An event behind it that
    // overwrote shared fields would show in one of them.
    const Leitura emCurso[] = {
        { "a password", false, ticket(1, 35, "123"), QStringLiteral("123"), false, false },
        { "a direction request", true, ticket(1, 255, "1001"), QStringLiteral("1001"), true,
            false },
        { "a finger", false, ticket(12, 0, "4321"), QStringLiteral("4321"), false, true },
    };
    const std::pair<const char *, QByteArray> atras[] = {
        { "a door sensor", ticket(8, 0, "") },
        { "a card", ticket(3, 66, "98") },
        { "a turn", ticket(6, 66, "") },
        { "the urn", ticket(7, 66, "") },
    };
    const auto confere = [&](const Leitura &l) {
        EXPECT_EQ(z->Leitura().Senha, l.senha);
        EXPECT_EQ(z->Leitura().SolicitaEntradaSaida, l.solicitaEntradaSaida);
        EXPECT_EQ(z->Biometria().IdentificacaoBio, l.identificacaoBio);
    };
    for (const Leitura &l : emCurso) {
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.Catraca = l.catraca; });
        for (const auto &[nome, evento] : atras) {
            SCOPED_TRACE(std::string(nome) + " behind " + l.nome);
            // The finger's flag outlives its event, so nothing in a round lowers it. Each round
            // starts it afresh by hand.
            z->Biometria().IdentificacaoBio = false;
            ASSERT_TRUE(z->ReceberTicketOnline(l.ticket, false));
            EXPECT_FALSE(z->ReceberTicketOnline(evento, false));
            ASSERT_EQ(z->ExisteElementoNaFila(), 1);
            confere(l);
            // The expected state is read from the object, not from the ticket, because decoding
            // turns a finger's 12 into a reader type.
            const qint32 tipo = z->Leitura().tipoEntrada;
            EXPECT_EQ(z->VerificaEstado(), tipo);
            EXPECT_FALSE(z->Leitura().VeioDaFila);
            confere(l);
            // Its turn.
            EXPECT_EQ(z->VerificaEstado(), quint8(evento.at(2)));
            EXPECT_TRUE(z->Leitura().VeioDaFila);
            // Byte 2 of a ticket is the record's type, after the two header bytes. Only the card
            // of type 3 carries digits, so the other events must leave an empty password and not
            // the one of the reading before.
            EXPECT_EQ(z->Leitura().Senha, evento.at(2) == 3 ? QStringLiteral("98") : QString());
            EXPECT_FALSE(z->Leitura().SolicitaEntradaSaida);
            EXPECT_EQ(z->Biometria().IdentificacaoBio, l.identificacaoBio);
            z->RemoverDaFila();
        }
        // Queued behind a card, the same reading is handed over whole.
        SCOPED_TRACE(std::string(l.nome) + " behind a card");
        z->Biometria().IdentificacaoBio = false;
        ASSERT_TRUE(z->ReceberTicketOnline(ticket(3, 66, "98"), false));
        EXPECT_FALSE(z->ReceberTicketOnline(l.ticket, false));
        EXPECT_EQ(z->VerificaEstado(), 3);
        EXPECT_EQ(z->Leitura().Senha, QStringLiteral("98"));
        // The finger waiting in the queue must not raise its flag while the card is being handled.
        // The flag comes up when the finger's own turn comes, as confere() then checks.
        EXPECT_FALSE(z->Biometria().IdentificacaoBio);
        EXPECT_GT(z->VerificaEstado(), 0);
        EXPECT_TRUE(z->Leitura().VeioDaFila);
        confere(l);
        z->RemoverDaFila();
    }
}

// A card put back in the queue (a wait that does not take it) is handed over
// before the events read after it, in the waits that take events in turn;
// an event that names no reader leaves the access's.
TEST_P(Online, ACardPutBackIsHandedOverBeforeLaterEvents)
{
    auto z = porta();
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    const auto ticket = [](qint32 tipo, const char *digitos) -> QByteArray {
        return QByteArray("\x01\x00", 2) + registro(tipo, 66, QString::fromLatin1(digitos));
    };
    ASSERT_TRUE(z->ReceberTicketOnline(ticket(3, "1111"), false));
    EXPECT_FALSE(z->ReceberTicketOnline(ticket(2, "2222"), false));
    EXPECT_EQ(z->VerificaEstado(), 3);
    // EventoAtual() packs the reading just handed over into an event. It is inserted after 2222 is
    // already queued and must still end up in front, so place follows arrival and not insertion.
    z->InserirNaFila(z->EventoAtual());
    ASSERT_EQ(z->ExisteElementoNaFila(), 2);
    EXPECT_EQ(z->ItemDaFila()->Cartao.texto(), QStringLiteral("71111"));
    EXPECT_EQ(z->ItemDaFila()->LeitorOwner, 2);
    // A ticket decoded into the object now waits for both.
    ASSERT_TRUE(z->ReceberTicketOnline(ticket(2, "3333"), false));
    // The third card sits in the object, which VerificaEstado would serve before the queue.
    // VerificaEstadoPorChegada has it wait its turn behind both queued cards, so even 73333 comes
    // marked as from the queue.
    for (const char *cartao : { "71111", "72222", "73333" }) {
        SCOPED_TRACE(cartao);
        EXPECT_GT(z->VerificaEstadoPorChegada(), 0);
        EXPECT_TRUE(z->Leitura().VeioDaFila);
        EXPECT_EQ(z->Leitura().Cartao().texto(), QString::fromLatin1(cartao));
        z->RemoverDaFila();
    }
    EXPECT_FALSE(z->Linha().RecebeuTicketTCP);
    EXPECT_EQ(z->ExisteElementoNaFila(), 0);
    // Alone, a ticket is handed over as it is.
    ASSERT_TRUE(z->ReceberTicketOnline(ticket(2, "4444"), false));
    EXPECT_EQ(z->VerificaEstadoPorChegada(), 2);
    EXPECT_FALSE(z->Leitura().VeioDaFila);
    // The urn's report queued behind a card leaves the reader of the access.
    ASSERT_TRUE(z->ReceberTicketOnline(ticket(2, "5555"), false));
    EXPECT_FALSE(z->ReceberTicketOnline(ticket(7, ""), false));
    // Set to a reader other than the card's, so that the check after the urn's event shows the
    // value was left alone and not set again to 1.
    z->Leitura().Leitor = 2;
    EXPECT_EQ(z->VerificaEstado(), 2);
    EXPECT_EQ(z->VerificaEstado(), 7);
    EXPECT_TRUE(z->Leitura().VeioDaFila);
    EXPECT_EQ(z->Leitura().Leitor, 2);
    z->RemoverDaFila();

    // Modes 0 and 1: the terminal's next card waits for the one put back.
    inserirZarvo(
        2, { { QStringLiteral("NumDigitos"), 4 }, { QStringLiteral("Leitor2Habilitado"), true } });
    ambiente->simular(0);
    auto t = criar(2);
    // Card 0005 at reader 2 is read and put back, then 0006 is presented at reader 1. The polls by
    // arrival must give type 3 with 5 before type 2 with 6; this terminal has no prefix, so the
    // leading zeros vanish.
    ASSERT_TRUE(ambiente->motor.apresentarCartao(2, 2, QStringLiteral("0005")));
    EXPECT_EQ(t->VerificaEstado(), 3);
    t->InserirNaFila(t->EventoAtual());
    ASSERT_TRUE(ambiente->motor.apresentarCartao(2, 1, QStringLiteral("0006")));
    for (const auto &[tipo, cartao] : { std::pair { 3, "5" }, std::pair { 2, "6" } }) {
        EXPECT_EQ(t->VerificaEstadoPorChegada(), tipo);
        EXPECT_TRUE(t->Leitura().VeioDaFila);
        EXPECT_EQ(t->Leitura().Cartao().texto(), QString::fromLatin1(cartao));
        t->RemoverDaFila();
    }
    EXPECT_EQ(t->ExisteElementoNaFila(), 0);
}

// A ticket that is short, not an online record or garbled is refused and
// written to the debug file; nothing of it reaches the object or the queue,
// and an event decoded before it stays for the polling loop.
TEST_P(Online, TicketsThatAreNotWholeWellFormedRecordsAreRefused)
{
    auto z = porta();
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    const QByteArray bom = QByteArray("\x01\x00", 2) + registro(2, 66, QStringLiteral("1234"));
    QByteArray digito12 = bom;
    // The card starts at record byte 2, which is ticket byte 4. The card bytes become 1, 12, 3, 4,
    // where 12 cannot be a digit.
    digito12[2 + 2] = 1;
    digito12[2 + 3] = 12;
    QByteArray offline(16, '\0');
    offline[0] = 2;
    offline[2] = 10;
    const struct
    {
        const char *nome;
        QByteArray ticket;
    } casos[] = {
        { "three bytes", QByteArray("\x01\x00\x02", 3) },
        { "one byte short", bom.left(23) },
        { "empty", QByteArray() },
        { "a stored record pushed as a ticket", offline },
        { "byte 0 not 1", QByteArray(1, char(2)) + bom.mid(1) },
        { "a card byte that is no digit", digito12 },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(z->ReceberTicketOnline(c.ticket, false));
        EXPECT_FALSE(z->Linha().RecebeuTicketTCP);
        EXPECT_EQ(z->ExisteElementoNaFila(), 0);
    }
    EXPECT_TRUE(debug().contains("Zarvo 1: ticket refused (3 bytes, a record needs 24)"));
    EXPECT_TRUE(debug().contains("Zarvo 1: ticket refused (card digits that are not digits)"));

    // Behind a pending event as well: refused, not queued, the event kept.
    ASSERT_TRUE(z->ReceberTicketOnline(bom, false));
    EXPECT_FALSE(z->ReceberTicketOnline(offline, false));
    EXPECT_FALSE(z->ReceberTicketOnline(digito12, false));
    EXPECT_TRUE(z->Linha().RecebeuTicketTCP);
    // False is also the answer for a ticket that was queued, so the return value alone does not
    // prove a refusal. The empty queue does.
    EXPECT_EQ(z->ExisteElementoNaFila(), 0);
    EXPECT_EQ(z->VerificaEstado(), 2);
    EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("71234"));

    // A reader of type 7 joins whole bytes: any value is a card there.
    z->Modelo().TipoLeitor = 7;
    // With reader type 7 the bytes 1, 12, 3, 4 simply join to "11234", so the ticket refused above
    // is now taken.
    EXPECT_TRUE(z->ReceberTicketOnline(digito12, false));
}

// Random and mutated tickets from a fixed seed: whatever arrives, only a
// whole online record (24 bytes, byte 0 = 1) whose card bytes are digits up
// to the first 255 is acknowledged; a biometric verdict goes to the engine;
// nothing else reaches the object or the queue.
TEST_P(Online, FuzzedTicketsAreTakenOnlyWhenWholeAndWellFormed)
{
    auto z = porta();
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    // The standard fixes the sequence of mt19937 for a given seed, so a failing ticket comes up
    // again at the same round.
    std::mt19937 gerador(1919);
    const auto byte = [&] {
        return char(gerador() & 0xFF);
    };
    const QByteArray modelo
        = QByteArray("\x01\x00", 2) + registro(2, 66, QStringLiteral("1234"), Agora);
    for (int i = 0; i < 20000; ++i) {
        QByteArray t;
        switch (gerador() % 4) {
        case 0: // noise of any length
            for (int n = int(gerador() % 40); n > 0; --n)
                t += byte();
            break;
        case 1: // a good ticket with a few bytes changed
            // One to three positions are overwritten. A position may be drawn twice or receive the
            // value it had, so the ticket may still be good; that is why the expected answer is
            // worked out from the bytes and not from the case.
            t = modelo;
            for (int n = 1 + int(gerador() % 3); n > 0; --n)
                t[int(gerador() % t.size())] = byte();
            break;
        case 2: // cut or lengthened
            // The model has 24 bytes, so cuts of 24 to 29 leave it whole, and up to two bytes are
            // then added. Tickets longer than 24 bytes therefore occur and must be accepted.
            t = modelo.left(int(gerador() % 30));
            for (int n = int(gerador() % 3); n > 0; --n)
                t += byte();
            break;
        default: // card bytes of any value, the type a card's or a key's
            t = modelo;
            t[2] = char(std::array { 1, 2, 3, 12 }[gerador() % 4]);
            for (int p = 4; p < 18; ++p)
                t[p] = gerador() % 3 == 0 ? byte() : char(gerador() % 10);
            break;
        }
        const bool inteiro = t.size() >= 24 && quint8(t[0]) == 1;
        const quint8 tipo = inteiro ? quint8(t[2]) : 0;
        bool digitos = true;
        // The digit check stops at the first 255, so values above 9 after it do not count against
        // the ticket. Ticket bytes 4 to 17 are record bytes 2 to 15, the card.
        for (int p = 4; inteiro && p < 18 && quint8(t[p]) != 0xFF; ++p)
            digitos = digitos && quint8(t[p]) <= 9;
        const bool cartao
            = tipo == 1 || tipo == 2 || tipo == 3 || tipo == 12 || tipo == 98 || tipo == 99;
        // Type 13 is acknowledged whatever its card bytes hold, yet it must not raise
        // RecebeuTicketTCP. Types that carry no card, such as a turn, need only a whole record.
        const bool esperado = inteiro && (tipo == 13 || !cartao || digitos);
        SCOPED_TRACE(t.toHex(' ').toStdString());
        ASSERT_EQ(z->ReceberTicketOnline(t, false), esperado);
        EXPECT_EQ(z->Linha().RecebeuTicketTCP, esperado && tipo != 13);
        EXPECT_EQ(z->ExisteElementoNaFila(), 0);
        // The poll uses up the pending ticket. Left there, it would send the next good ticket to
        // the queue, and that one would answer false where true is expected.
        if (z->Linha().RecebeuTicketTCP)
            z->VerificaEstado();
    }
}

// --- poll against the simulated terminal, serial and TCP libraries ---

TEST_P(Online, CardReadsFromTheSimulatorInModes0And1)
{
    inserirZarvo(
        1, { { QStringLiteral("NumDigitos"), 10 }, { QStringLiteral("Leitor2Habilitado"), true } });
    for (qint32 modo : { 0, 1 }) {
        SCOPED_TRACE(modo);
        ambiente->simular(modo);
        // The simulator's clock stops at a time different from Agora, so the check on
        // DataHoraEvento shows that the time came from the terminal's record.
        ambiente->motor.relogio().parar(QDateTime(QDate(2026, 12, 30), QTime(14, 5, 6)));
        auto z = criar(1);
        EXPECT_EQ(z->VerificaEstado(), CZarvo::EstadoNadaAProcessar);
        EXPECT_FALSE(z->Leitura().VeioDaFila);
        // Reader 2 is used first, so types 3 and then 2 show that events come out in the order
        // presented and not by reader number.
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 2, QStringLiteral("0012345678")));
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("0000000042")));
        EXPECT_EQ(z->VerificaEstado(), 3);
        EXPECT_EQ(z->Leitura().SentidoCartao, 66);
        EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("12345678"));
        // The password keeps the ten digits as read, leading zeros included, while the card is a
        // number and loses them.
        EXPECT_EQ(z->Leitura().Senha, QStringLiteral("0012345678"));
        EXPECT_EQ(z->Leitura().DataHoraEvento, QDateTime(QDate(2026, 12, 30), QTime(14, 5, 6)));
        EXPECT_EQ(z->VerificaEstado(), 2);
        EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("42"));
        EXPECT_EQ(z->VerificaEstado(), CZarvo::EstadoNadaAProcessar);
    }
}

TEST_P(Online, PollWithoutAnswerQueueAndDirectRelease)
{
    auto z = porta();
    sim().falhas.silencio = true;
    // A marker value no reading in these tests uses: a poll without an answer must leave the last
    // type as it was.
    z->Leitura().tipoEntrada = 77;
    EXPECT_EQ(z->VerificaEstado(), CZarvo::EstadoSemResposta);
    EXPECT_EQ(z->Leitura().tipoEntrada, 77);
    EXPECT_FALSE(z->RecebeDados());
    // With no digits received the card is the prefix and four padding zeros, 70000, and not an
    // empty number.
    EXPECT_EQ(z->Leitura().Cartao().texto(), QStringLiteral("70000"));
    sim().falhas.silencio = false;

    auto e = std::make_shared<CEvento>();
    e->TipoEvento = 9;
    e->LeitorOwner = 2;
    z->Leitura().Leitor = 1;
    z->InserirNaFila(e);
    EXPECT_EQ(z->VerificaEstado(), 9);
    EXPECT_TRUE(z->Leitura().VeioDaFila);
    EXPECT_EQ(z->Leitura().Leitor, 1); // door events carry no reader
    z->RemoverDaFila();

    ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1"));
    z->setLiberarDireto(QStringLiteral("True"));
    z->Portas().TempoLiberarDireto = ambiente->relogio->agoraTick;
    // With a door recorded for the release, the card is handed over normally as type 2. With 0,
    // the same card makes the poll answer EstadoLiberacaoDireta.
    z->Portas().PortaAcionadaATM = 1;
    EXPECT_EQ(z->VerificaEstado(), 2);
    ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1"));
    z->Portas().PortaAcionadaATM = 0;
    EXPECT_EQ(z->VerificaEstado(), CZarvo::EstadoLiberacaoDireta);
}

TEST_P(Online, ReleaseTimingEndsADirectRelease)
{
    auto z = porta();
    const struct
    {
        // Whole seconds, while passados is in milliseconds. The release ends one second after the
        // time given: 3 still holds at 3999 and ends at 4000. The value 200 also checks that the
        // byte is not taken as signed, where it would be -56.
        quint8 tempo;
        qint64 passados;
        bool termina;
    } casos[] = { { 3, 2000, false }, { 3, 3999, false }, { 3, 4000, true }, { 200, 200999, false },
        { 200, 201000, true } };
    for (const auto &c : casos) {
        z->setLiberarDireto(QStringLiteral("True"));
        z->Leitura().tipoEntrada = 2;
        z->Portas().TempoLiberarDireto = ambiente->relogio->agoraTick;
        ambiente->relogio->agoraTick += c.passados;
        // At the end the call returns the type of the reading that opened the release, here 2, and
        // switches the release off itself. Until then it returns -1.
        EXPECT_EQ(z->VerificarTempoAcionamento(c.tempo), c.termina ? 2 : -1)
            << int(c.tempo) << " " << c.passados;
        EXPECT_EQ(z->LiberarDiretoAtivo(), !c.termina);
    }
    // With no direct release active even a time of 0 ends nothing, so -1 is expected.
    z->setLiberarDireto(QStringLiteral("False"));
    EXPECT_EQ(z->VerificarTempoAcionamento(0), -1);
}

// --- link checks ---

TEST_P(Online, LinkLossAndRecovery)
{
    auto z = porta();
    sim().falhas.silencio = true;
    // Starting at 9, a single unanswered check brings the count to 10, at which ManterOnline()
    // gives up in this mode. One answered check sets it back to 0.
    z->Linha().NumTimeOuts = 9;
    ambiente->relogio->pausas.clear();
    EXPECT_FALSE(z->VerificarComunicacao());
    EXPECT_EQ(z->Linha().NumTimeOuts, 10);
    EXPECT_EQ(ambiente->relogio->pausas, std::vector<int> { 200 });
    EXPECT_FALSE(z->ZarvoConectado());
    EXPECT_FALSE(z->ManterOnline());
    sim().falhas.silencio = false;
    EXPECT_TRUE(z->VerificarComunicacao());
    EXPECT_EQ(z->Linha().NumTimeOuts, 0);
    sim().log.clear();
    EXPECT_TRUE(z->ZarvoConectado());
    EXPECT_TRUE(z->ZarvoConectado());
    // Two calls, two commands: ZarvoConectado() asks the terminal each time and does not reuse the
    // last answer.
    EXPECT_EQ(comandos(), (std::vector<int> { 10, 10 }));
    EXPECT_TRUE(z->ManterOnline());

    // In mode 1 a silent terminal fails both checks, yet ManterOnline() stays true, unlike in the
    // mode before.
    ambiente->simular(1);
    sim().falhas.silencio = true;
    EXPECT_FALSE(z->VerificarComunicacao());
    EXPECT_FALSE(z->ZarvoConectado());
    EXPECT_TRUE(z->ManterOnline());
    sim().falhas.silencio = false;
    EXPECT_TRUE(z->VerificarComunicacao());
    EXPECT_TRUE(z->Ping());

    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    EXPECT_TRUE(z->ManterOnline());
    EXPECT_TRUE(z->ZarvoConectado());
}

TEST_P(Online, KeepAliveTimersOfTheEventLibrary)
{
    auto z = porta();
    EXPECT_FALSE(z->HoraDeVerificarEnviaConfigTCP()); // not in mode 0
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    EXPECT_FALSE(z->HoraDeVerificarComunicacaoPingTCP()); // firmware without keep-alive
    z->Modelo().VersaoFwOKparaPingTCP = true;
    // The first call is due at once and starts the interval, so the second, at the same tick, is
    // not. The limit is strict: 5000 ticks later is too early, 5001 is due.
    EXPECT_TRUE(z->HoraDeVerificarComunicacaoPingTCP());
    EXPECT_FALSE(z->HoraDeVerificarComunicacaoPingTCP());
    ambiente->relogio->agoraTick += 5000;
    EXPECT_FALSE(z->HoraDeVerificarComunicacaoPingTCP());
    ambiente->relogio->agoraTick += 1;
    EXPECT_TRUE(z->HoraDeVerificarComunicacaoPingTCP());
    // The configuration timer runs apart from the ping's and has not been started yet, so its
    // first call is due. Its interval is 15000, again strictly exceeded.
    EXPECT_TRUE(z->HoraDeVerificarEnviaConfigTCP());
    ambiente->relogio->agoraTick += 15000;
    EXPECT_FALSE(z->HoraDeVerificarEnviaConfigTCP());
    ambiente->relogio->agoraTick += 1;
    EXPECT_TRUE(z->HoraDeVerificarEnviaConfigTCP());
}

// --- sensors, offline check, signalling, location names ---

TEST_P(Online, SensorLevelsAndAFailedRead)
{
    auto z = porta();
    sim().sensores = { 1, 0, 1 };
    EXPECT_EQ(z->NivelSensor(8), std::optional<quint8>(1));
    EXPECT_EQ(z->NivelSensor(9), std::optional<quint8>(0));
    EXPECT_EQ(z->NivelSensor(10), std::optional<quint8>(1));
    sim().log.clear();
    // A number outside 8 to 10 still costs a request to the terminal, and its level comes back as
    // 0, not as a failed read.
    EXPECT_EQ(z->NivelSensor(3), std::optional<quint8>(0));
    EXPECT_EQ(comandos(), std::vector<int> { 208 });
    sim().falhas.silencio = true;
    EXPECT_EQ(z->NivelSensor(8), std::nullopt); // never "closed"
}

TEST_P(Online, OfflineRecordCheckAndSignalling)
{
    auto z = porta();
    EXPECT_TRUE(z->VerificaSeTemBilhetesOff());
    EXPECT_EQ(ambiente->bloco(1, 235), bytes({ 1, 0 }));
    for (int i = 0; i < 3; ++i)
        sim().registrosOffline.push_back({ 10, Agora, QStringLiteral("12") });
    // Starts at a value no count can have, so a failed read can be shown to leave the caller's
    // variable alone.
    qint32 quantos = -1;
    EXPECT_TRUE(z->RecebeSeTemBilhetesOff(quantos));
    EXPECT_EQ(quantos, 3);
    sim().falhas.silencio = true;
    // This call only sends the request and succeeds even when the terminal is silent. The lack of
    // an answer shows in RecebeSeTemBilhetesOff().
    EXPECT_TRUE(z->VerificaSeTemBilhetesOff());
    quantos = -1;
    EXPECT_FALSE(z->RecebeSeTemBilhetesOff(quantos));
    EXPECT_EQ(quantos, -1);
    sim().falhas.silencio = false;

    EXPECT_TRUE(z->EnviarSinalizacaoSonora(9, 1, 0));
    EXPECT_EQ(ambiente->bloco(1, 108), bytes({ 9, 1, 0 }) + QByteArray(13, '\0'));
    // Only the low byte of each value is sent: 264 is 256 + 8 and goes out as 8, 511 is 256 + 255
    // and goes out as 255. The block is filled with zeros to 16 bytes.
    EXPECT_TRUE(z->EnviarSinalizacaoSonora(264, 0, 511));
    EXPECT_EQ(ambiente->bloco(1, 108), bytes({ 8, 0, 255 }) + QByteArray(13, '\0'));
}

TEST_P(Online, NamesOfTheReadersDestinations)
{
    const qint32 patio = inserirLocal(QStringLiteral("Patio"), false);
    auto z = porta();
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
        conf.Leitor1AcessoA = patio;
        // The value -1 is a valid destination with a fixed text of its own, unlike an id without a
        // row, which is an error.
        conf.Leitor2AcessoA = -1;
    });
    EXPECT_EQ(z->Leitor1NomeAcessoA(), std::optional<QString>(QStringLiteral("Patio")));
    EXPECT_EQ(z->Leitor2NomeAcessoA(),
        std::optional<QString>(QStringLiteral("(fora da área de controle)")));
    // No location has this id, so the name is nullopt and the optional result argument reports the
    // failure. A caller that leaves the argument out sees only the missing name.
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.Leitor2AcessoA = patio + 1000; });
    ResultadoZarvo erro;
    EXPECT_EQ(z->Leitor2NomeAcessoA(&erro), std::nullopt);
    EXPECT_FALSE(erro.ok);
}

// The TEST_P bodies above run only through an instantiation of their fixture, so each of them is
// repeated for each database engine.
PORTARIS_AMBOS_MOTORES(Online);

} // namespace
