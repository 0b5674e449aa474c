// Records a terminal stored while offline: decoded, stored once with their
// person, location and order, acknowledged only after storing; the
// provisional-card lookup they use; the offline list and the offline blocks.
#include "AjusteConfiguracao.h"
#include "AmbienteTerminal.h"

#include "comum/modGlobalTabelas.h"
#include <CCartaoProvisorio.h>
#include <Transacao.h>
#include <shared/GravadorBilhete.h>

#include <atomic>
#include <functional>
#include <random>
#include <set>
#include <thread>

namespace {

using platform::database::ErroBanco;
using platform::database::TipoErro;

// Takes day, month, year, the order of the bytes in a stored record, while QDate wants the year
// first. Seconds are zero, as the records carry none.
QDateTime quando(int d, int m, int a, int h, int min)
{
    return QDateTime(QDate(a, m, d), QTime(h, min));
}

// ---- decoding: no database needed ----

struct CasoDecodificacao
{
    const char *nome;
    // Picks the layout of the record: 0 and 1 begin with the kind, 2 has it in the third byte.
    qint32 modo;
    bool padraoVestrel;
    // Sets both BalcaoBidirecional and CatracaInvertida, so the cases cover the two together, not
    // each alone.
    bool balcaoInvertido;
    QByteArray registro;
    quint8 tipo;
    QDateTime dataHora;
    QString cartao;
};

TEST(DecodificacaoBilheteOFF, LayoutsCardTextDateCarryAndKindSwap)
{
    // Layout of modes 0 and 1, 16 bytes: kind, day, month, two-digit year, hour, minute, eight
    // card bytes and two zero bytes.
    const auto r01 = [](int tipo, int d, int m, int a, int h, int min,
                         std::initializer_list<int> cartao) -> QByteArray {
        QByteArray b = bytes({ tipo, d, m, a, h, min });
        b += bytes(cartao);
        b += bytes({ 0, 0 });
        return b;
    };
    // Layout of mode 2, also 16 bytes: two leading bytes, the kind, the date and time, then the
    // card. The time is fixed at 1 May 2024 10:30, since these cases are about the card.
    const auto r2 = [](int tipo, std::initializer_list<int> cartao) -> QByteArray {
        return bytes({ 2, 1, tipo, 1, 5, 24, 10, 30 }) + bytes(cartao);
    };
    // Dates out of range carry on instead of being refused: February 2023 has 28 days, so its day
    // 31 is 3 March, and month 13 of 2023 at 7:60 is January 2024 at 8:00. A card byte below 0x10
    // adds one digit, so 0x1A 0x0A reads 1AA, and leading zeros go. In mode 2 the bytes 0x39 0x30
    // read 3930 as packed digits but 57 + 48 * 256 = 12345 as a number; 0x1A 0x01 holds a letter,
    // so it becomes 26 + 256 = 282.
    const CasoDecodificacao casos[] = {
        { "packed digits", 0, false, false,
            r01(10, 1, 5, 24, 8, 0, { 0, 0, 0, 0, 0, 0x12, 0x34, 0x56 }), 10,
            quando(1, 5, 2024, 8, 0), QStringLiteral("123456") },
        { "filler bytes carry no digits", 1, false, false,
            r01(11, 1, 5, 24, 8, 0, { 255, 255, 255, 255, 0, 0, 0x12, 0x34 }), 11,
            quando(1, 5, 2024, 8, 0), QStringLiteral("1234") },
        { "all filler gives an empty card", 0, false, false,
            r01(10, 1, 5, 24, 8, 0, { 255, 255, 255, 255, 255, 255, 255, 255 }), 10,
            quando(1, 5, 2024, 8, 0), QString() },
        { "byte 0x1A gives 1A, byte 0x0A gives A", 0, false, false,
            r01(10, 1, 5, 24, 8, 0, { 255, 255, 255, 255, 255, 255, 0x1A, 0x0A }), 10,
            quando(1, 5, 2024, 8, 0), QStringLiteral("1AA") },
        { "day 31 of February carries into March", 0, false, false,
            r01(10, 31, 2, 23, 9, 15, { 0, 0, 0, 0, 0, 0, 0, 1 }), 10, quando(3, 3, 2023, 9, 15),
            QStringLiteral("1") },
        { "hour 24 is midnight of the next day", 0, false, false,
            r01(10, 31, 12, 23, 24, 0, { 0, 0, 0, 0, 0, 0, 0, 1 }), 10, quando(1, 1, 2024, 0, 0),
            QStringLiteral("1") },
        { "month 13 and minute 60 carry", 1, false, false,
            r01(10, 1, 13, 23, 7, 60, { 0, 0, 0, 0, 0, 0, 0, 1 }), 10, quando(1, 1, 2024, 8, 0),
            QStringLiteral("1") },
        { "mode 0 inverted counter swaps 110 to 11", 0, false, true,
            r01(110, 1, 5, 24, 8, 0, { 0, 0, 0, 0, 0, 0, 0, 7 }), 11, quando(1, 5, 2024, 8, 0),
            QStringLiteral("7") },
        { "mode 0 inverted counter swaps 111 to 10", 0, false, true,
            r01(111, 1, 5, 24, 8, 0, { 0, 0, 0, 0, 0, 0, 0, 7 }), 10, quando(1, 5, 2024, 8, 0),
            QStringLiteral("7") },
        { "mode 0 inverted counter keeps kind 5", 0, false, true,
            r01(5, 1, 5, 24, 8, 0, { 0, 0, 0, 0, 0, 0, 0, 7 }), 5, quando(1, 5, 2024, 8, 0),
            QStringLiteral("7") },
        { "mode 1 never swaps", 1, false, true,
            r01(110, 1, 5, 24, 8, 0, { 0, 0, 0, 0, 0, 0, 0, 7 }), 110, quando(1, 5, 2024, 8, 0),
            QStringLiteral("7") },
        { "mode 2 standard form: 16-bit number low byte first", 2, true, false,
            r2(10, { 0, 0, 0, 0, 0, 0, 0x39, 0x30 }), 10, quando(1, 5, 2024, 10, 30),
            QStringLiteral("12345") },
        { "mode 2 packed digits in the last two bytes", 2, false, false,
            r2(11, { 255, 255, 255, 255, 255, 255, 0x39, 0x30 }), 11, quando(1, 5, 2024, 10, 30),
            QStringLiteral("3930") },
        { "mode 2 no digits falls back to the 16-bit number", 2, false, false,
            r2(10, { 255, 255, 255, 255, 255, 255, 255, 255 }), 10, quando(1, 5, 2024, 10, 30),
            QStringLiteral("65535") },
        { "mode 2 a hexadecimal letter falls back too", 2, false, false,
            r2(10, { 255, 255, 255, 255, 255, 255, 0x1A, 0x01 }), 10, quando(1, 5, 2024, 10, 30),
            QStringLiteral("282") },
    };
    // A context without a connection is enough, because decoding uses only the bytes and the
    // configuration.
    ContextoMonitor semBanco;
    for (const CasoDecodificacao &c : casos) {
        CZarvo z(semBanco);
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
            conf.BalcaoBidirecional = conf.CatracaInvertida = c.balcaoInvertido;
        });
        const BilheteColetado b = z.DecodificarBilheteOFF(c.registro, c.modo, c.padraoVestrel);
        EXPECT_EQ(b.Tipo, c.tipo) << c.nome;
        EXPECT_EQ(b.DataHora, c.dataHora) << c.nome;
        EXPECT_EQ(b.Cartao, c.cartao) << c.nome;
    }
}

// ---- device rules: where a record led ----

struct CasoDestino
{
    const char *nome;
    // Sets the flags of the device under test, on top of the four locations the loop gives to
    // every case.
    std::function<void(CZarvo &)> ajustar;
    quint8 tipo;
    std::optional<qint32> destino; // nothing: an invalid record
    SeguimentoBilhete seguimento;
    // The reader the record is put down to. In the invalid cases the 0 is a filler that is not
    // compared.
    quint8 leitor;
};

TEST(DestinoBilheteColetado, DeviceRules)
{
    using S = SeguimentoBilhete;
    // Returns a function instead of configuring at once, because the terminal does not exist yet
    // when the table is built. The outer capture is by value: the parameters are gone by the time
    // the loop calls it.
    const auto catraca = [](bool l1, bool l2, bool urna, bool unidirecional) {
        return [=](CZarvo &z) {
            ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
                conf.Catraca = true;
                conf.Leitor1Habilitado = l1;
                conf.Leitor2Habilitado = l2;
                conf.CatracaUrna = urna;
                conf.CatracaUnidirecional = unidirecional;
            });
        };
    };
    // Sets neither Catraca nor ColetorUrna; a terminal with neither is treated as a door.
    const auto porta = [](bool duplo) {
        return [=](CZarvo &z) {
            ajustarConfiguracao(
                z, [&](ConfiguracaoZarvo &conf) { conf.Leitor1DuploSentido = duplo; });
        };
    };
    const auto coletor = [](CZarvo &z) {
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.ColetorUrna = true; });
    };
    // The expected numbers tell which field was used: the tens are the reader, and the units are 1
    // for its own location and 2 for the one it leads to. So an exit at a turnstile with only
    // reader 1 ends in 11 when two-way and in 12 when one-way. Kind 111 depends on the device too:
    // an exit at a turnstile with both readers, but an entry at a one-way door.
    const CasoDestino casos[] = {
        { "one-way turnstile with collector: an entry is an exit",
            catraca(false, false, true, true), 10, 22, S::SaidaVisitante, 2 },
        { "one-way turnstile with collector: kind 50 too", catraca(true, true, true, true), 50, 22,
            S::SaidaVisitante, 2 },
        { "turnstile, both readers: entry", catraca(true, true, false, false), 10, 12,
            S::BaixaAutomatica, 1 },
        { "turnstile, both readers: 111 is an exit", catraca(true, true, false, false), 111, 22,
            S::BaixaAutomatica, 2 },
        { "turnstile, both readers: kind 50 invalid", catraca(true, true, false, false), 50,
            std::nullopt, S::Nenhum, 0 },
        { "turnstile with collector, both readers: visitor entry", catraca(true, true, true, false),
            3, 12, S::EntradaVisitante, 1 },
        { "turnstile with collector, both readers: visitor exit", catraca(true, true, true, false),
            11, 22, S::SaidaVisitante, 2 },
        { "turnstile reader 1 two-way: exit to its own location",
            catraca(true, false, false, false), 11, 11, S::BaixaAutomatica, 1 },
        { "turnstile reader 1 one-way: exit through", catraca(true, false, false, true), 11, 12,
            S::BaixaAutomatica, 1 },
        { "turnstile reader 2 only: exit to its location", catraca(false, true, false, false), 11,
            21, S::BaixaAutomatica, 2 },
        { "turnstile without readers: invalid", catraca(false, false, false, false), 10,
            std::nullopt, S::Nenhum, 0 },
        { "card collector: entry", coletor, 10, 12, S::EntradaVisitante, 1 },
        { "card collector: exit", coletor, 111, 22, S::SaidaVisitante, 2 },
        { "card collector: other invalid", coletor, 12, std::nullopt, S::Nenhum, 0 },
        { "door two-way reader 1: 111 to its location", porta(true), 111, 11, S::BaixaAutomatica,
            1 },
        { "door two-way reader 1: entry", porta(true), 105, 12, S::BaixaAutomatica, 1 },
        { "door one-way reader 1: 111 is an entry", porta(false), 111, 12, S::BaixaAutomatica, 1 },
        { "door one-way reader 1: 11 is an exit", porta(false), 11, 22, S::BaixaAutomatica, 2 },
        { "door: kind 99 invalid", porta(false), 99, std::nullopt, S::Nenhum, 0 },
    };
    ContextoMonitor semBanco;
    for (const CasoDestino &c : casos) {
        CZarvo z(semBanco);
        // Four different locations, set before the case's own flags, so that no two fields can
        // give the same destination by chance.
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
            conf.Leitor1Local = 11;
            conf.Leitor1AcessoA = 12;
            conf.Leitor2Local = 21;
            conf.Leitor2AcessoA = 22;
        });
        c.ajustar(z);
        const auto d = z.DestinoBilheteColetado(c.tipo);
        // Has to stop the test on a difference: further down both optionals are read without
        // another check.
        ASSERT_EQ(d.has_value(), c.destino.has_value()) << c.nome;
        if (!d)
            continue;
        EXPECT_EQ(d->Destino, *c.destino) << c.nome;
        EXPECT_EQ(d->Seguimento, c.seguimento) << c.nome;
        EXPECT_EQ(d->Leitor, c.leitor) << c.nome;
    }
}

// ---- against the database and the simulated terminal ----

class Offline : public TerminalNoBanco
{
protected:
    // Every person has a row in Pessoas first, with Tipo 0 for an employee and 1 for a visitor;
    // the table of each kind then uses the same COD_PESSOA.
    qint64 novaPessoa(int tipo)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { tipo });
        // The highest key is the new one only as long as no other connection adds people at the
        // same moment, so the tests create their people before starting threads.
        return valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toLongLong();
    }
    qint64 funcionario(
        const QString &nome, const QVariant &perfil = QVariant(), bool bloqueado = false)
    {
        const qint64 p = novaPessoa(0);
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_PERFIL, Bloqueado) "
                            "VALUES (?, ?, ?, ?)"),
            { p, nome, perfil, bloqueado });
        return p;
    }
    qint64 visitante(const QString &nome)
    {
        const qint64 p = novaPessoa(1);
        exec(
            QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (?, ?)"), { p, nome });
        return p;
    }
    // Without barras the number serves as the bar code too. Tests that need to tell the two apart
    // give both, since terminals report the bar code. A null pessoa makes a card nobody holds.
    void cartao(const QString &numero, const QVariant &pessoa, const QString &barras = QString(),
        bool offline = false)
    {
        exec(
            QStringLiteral(
                "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline, SemDigital) "
                "VALUES (?, ?, ?, ?, 0)"),
            { numero, barras.isEmpty() ? numero : barras, pessoa, offline });
    }
    // Puts a record straight into the simulated terminal's memory, as if it had been taken while
    // the monitor was away. RecolheBilhetesOFF is what fetches it later.
    void guardar(quint8 terminal, int tipo, const QString &cartaoTexto, const QDateTime &dataHora)
    {
        ASSERT_TRUE(ambiente->motor.armazenarOffline(
            terminal, RegistroOffline { quint8(tipo), dataHora, cartaoTexto }));
    }
    // Records the terminal still holds. The number falls as they are acknowledged, so it shows
    // what a failed collection left behind.
    std::size_t guardados(quint8 terminal)
    {
        return ambiente->terminal(terminal).registrosOffline.size();
    }
    // A table name cannot be a bound parameter, so it is joined to the text; pass fixed names
    // only.
    int contar(const QString &tabela)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
    }
    // Rows of Bilhetes as "pessoa tipo local ordem dataHora", in Ordem.
    QStringList bilhetes()
    {
        QStringList r;
        auto regs = conexao().consultar(
            QStringLiteral("SELECT COD_PESSOA, Tipo, COD_LOCAL, Ordem, DataHora, NumZarvo FROM "
                           "Bilhetes ORDER BY COD_PESSOA, Ordem"));
        EXPECT_TRUE(regs.ok()) << regs.erro().mensagem.toStdString();
        // A NULL location is written as a word so that it cannot be taken for location 0. Ordem
        // must stay the fourth field: the test with two stations splits these lines at the spaces
        // and reads field 3.
        for (regs.primeiro(); !regs.eof(); regs.proximo())
            r << QStringLiteral("%1 %2 %3 %4 %5 z%6")
                     .arg(regs.inteiro(QStringLiteral("COD_PESSOA")))
                     .arg(regs.inteiro(QStringLiteral("Tipo")))
                     .arg(regs.nulo(QStringLiteral("COD_LOCAL"))
                             ? QStringLiteral("null")
                             : QString::number(regs.inteiro(QStringLiteral("COD_LOCAL"))))
                     .arg(regs.inteiro(QStringLiteral("Ordem")))
                     .arg(regs.dataHora(QStringLiteral("DataHora"))
                              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                     .arg(regs.inteiro(QStringLiteral("NumZarvo")));
        return r;
    }
    // A door terminal from `dentro` (-1 outside) to `fora`.
    void portaEntre(quint8 numero, const QVariant &local1, const QVariant &acesso1,
        const QVariantMap &mais = {})
    {
        QVariantMap c { { QStringLiteral("Leitor1Local"), local1 },
            { QStringLiteral("Leitor1AcessoA"), acesso1 } };
        // Comes after the two defaults, so a test can replace them.
        c.insert(mais);
        inserirZarvo(numero, c);
    }
};

TEST_P(Offline, ASerialTerminalIsEmptiedIntoBilhetesExactlyOnce)
{
    const qint32 fora = inserirLocal(QStringLiteral("Rua"), false);
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    portaEntre(1, fora, dentro);
    const qint64 ana = funcionario(QStringLiteral("Ana"));
    cartao(QStringLiteral("123456"), ana);
    // An earlier passage with Ordem 7, so the collected ones have to go on with 8, 9 and 10
    // instead of starting at 1.
    exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, Tipo, COD_LOCAL, NumZarvo, DataHora, "
                        "Ordem) VALUES (?, 10, ?, 1, ?, 7)"),
        { ana, dentro, quando(1, 4, 2024, 9, 0) });
    auto z = criar(1);
    ASSERT_FALSE(z->RecolheBilhetesOFF({}, false)) << "nothing stored yet";

    guardar(1, 10, QStringLiteral("123456"), quando(30, 4, 2024, 8, 0));
    guardar(1, 111, QStringLiteral("123456"), quando(30, 4, 2024, 12, 1));
    guardar(1, 11, QStringLiteral("123456"), quando(30, 4, 2024, 17, 59));
    // One call empties a serial terminal of all three records, unlike the TCP library mode tested
    // further down.
    EXPECT_TRUE(z->RecolheBilhetesOFF({}, false));
    EXPECT_TRUE(z->ErroColetaOFF().ok);
    EXPECT_EQ(guardados(1), 0u) << "every record acknowledged once stored";
    const QString a = QString::number(ana);
    // The 111 at 12:01 leads to the hall like the 10 before it, since reader 1 is one-way. The 11
    // goes through reader 2, whose location was never set, so its row has a NULL location but
    // still takes number 10.
    EXPECT_EQ(bilhetes(),
        (QStringList { a + QStringLiteral(" 10 %1 7 2024-04-01 09:00:00 z1").arg(dentro),
            a + QStringLiteral(" 10 %1 8 2024-04-30 08:00:00 z1").arg(dentro),
            a + QStringLiteral(" 111 %1 9 2024-04-30 12:01:00 z1").arg(dentro),
            a + QStringLiteral(" 11 null 10 2024-04-30 17:59:00 z1") }))
        << "111 is an entry at a one-way door; 11 goes through reader 2, which leads nowhere";
    EXPECT_FALSE(z->RecolheBilhetesOFF({}, false)) << "a second collection finds nothing";
    EXPECT_EQ(contar(QStringLiteral("Bilhetes")), 4);
}

TEST_P(Offline, ADatabaseFailureLosesNothingAndStoresNothingTwice)
{
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    portaEntre(1, QVariant(), dentro);
    const qint64 ana = funcionario(QStringLiteral("Ana"));
    cartao(QStringLiteral("777"), ana);
    auto z = criar(1);
    for (int minuto = 0; minuto < 3; ++minuto)
        guardar(1, 10, QStringLiteral("777"), quando(30, 4, 2024, 8, minuto));

    // The second record's card return fails as a lost connection would: its
    // Bilhetes row is rolled back and the terminal keeps it and the third.
    int chamadas = 0;
    // Stands in for the follow-up that returns a card after a door passage. The calls add up to
    // four: one for the first record, one that fails for the second, and one each for the second
    // and third when they are collected at the end.
    z->AnalisaBaixaAutomaticaOffline = [&](qint32 pessoa, qint32 destino, quint8 leitor) {
        EXPECT_EQ(pessoa, ana);
        EXPECT_EQ(destino, dentro);
        EXPECT_EQ(leitor, 1);
        return ++chamadas == 2
            ? ErroBanco::outro(QStringLiteral("conexão perdida"), TipoErro::ConexaoPerdida)
            : ErroBanco {};
    };
    // The result tells whether anything was stored, not whether all went well. A collection that
    // stops halfway returns true and leaves its error in ErroColetaOFF, so a caller has to look at
    // both.
    EXPECT_TRUE(z->RecolheBilhetesOFF({}, false)) << "one record was stored";
    EXPECT_FALSE(z->ErroColetaOFF().ok);
    EXPECT_EQ(z->ErroColetaOFF().descricao, QStringLiteral("conexão perdida"));
    EXPECT_EQ(guardados(1), 2u);
    EXPECT_EQ(contar(QStringLiteral("Bilhetes")), 1);

    // The table itself is gone: nothing is stored, nothing acknowledged.
    exec(QStringLiteral("ALTER TABLE Bilhetes RENAME TO BilhetesFora"));
    // This time the insert itself fails, so the follow-up is not reached, and the count of calls
    // stays at two.
    EXPECT_FALSE(z->RecolheBilhetesOFF({}, false));
    EXPECT_FALSE(z->ErroColetaOFF().ok);
    EXPECT_EQ(guardados(1), 2u);
    // The rename gives the same table back with its one row, so the last collection carries on
    // from there.
    exec(QStringLiteral("ALTER TABLE BilhetesFora RENAME TO Bilhetes"));

    EXPECT_TRUE(z->RecolheBilhetesOFF({}, false));
    EXPECT_TRUE(z->ErroColetaOFF().ok);
    EXPECT_EQ(guardados(1), 0u);
    EXPECT_EQ(chamadas, 4) << "the card return is called for every stored door passage";
    const QString a = QString::number(ana), d = QString::number(dentro);
    // The numbers run 1, 2, 3: the row rolled back for the second record did not use up number 2.
    EXPECT_EQ(bilhetes(),
        (QStringList { a + QStringLiteral(" 10 ") + d + QStringLiteral(" 1 2024-04-30 08:00:00 z1"),
            a + QStringLiteral(" 10 ") + d + QStringLiteral(" 2 2024-04-30 08:01:00 z1"),
            a + QStringLiteral(" 10 ") + d + QStringLiteral(" 3 2024-04-30 08:02:00 z1") }));
}

// An operator's year-long export holds a read on another connection: the
// monitor's storing of a collected record goes through at once, without
// waiting for the read to end.
TEST_P(Offline, ALongReadOnAnotherConnectionNeverHoldsUpStoringARecord)
{
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    portaEntre(1, QVariant(), dentro);
    const qint64 ana = funcionario(QStringLiteral("Ana"));
    cartao(QStringLiteral("777"), ana);
    // The single row that the bulk insert below copies.
    exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, Tipo, COD_LOCAL, NumZarvo, DataHora, "
                        "Ordem) VALUES (?, 10, ?, 1, ?, 1)"),
        { ana, dentro, quando(1, 4, 2024, 9, 0) });
    // The counter runs from 2 to 200000 and is joined to the one row there, which adds 199,999
    // rows and gives Ordem 1 to 200000 without a gap. More rows in Bilhetes beforehand would
    // multiply the result.
    encher(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
        "INSERT INTO Bilhetes (COD_PESSOA, Tipo, COD_LOCAL, NumZarvo, DataHora, Ordem) "
        "SELECT b.COD_PESSOA, b.Tipo, b.COD_LOCAL, b.NumZarvo, b.DataHora, n.i FROM Bilhetes b "
        "CROSS JOIN n"));
    auto z = criar(1);

    platform::database::Conexao leitor;
    ASSERT_TRUE(leitor.abrir(m_banco->parametros()).ok());
    // The explicit transaction is what keeps the read open after the query has returned its rows.
    ASSERT_TRUE(leitor.iniciarTransacao().ok());
    const auto lidos = leitor.consultar(QStringLiteral("SELECT Ordem FROM Bilhetes"));
    ASSERT_TRUE(lidos.ok()) << lidos.erro().mensagem.toStdString();
    EXPECT_EQ(lidos.contagem(), 200'000);

    // Called directly, without a simulated terminal, as only the storing matters here. The false
    // says that the offline list is not in use, so the record goes to Bilhetes.
    const ResultadoArmazenamento r = z->ArmazenarBilheteColetado(
        BilheteColetado { 10, quando(30, 4, 2024, 8, 0), QStringLiteral("777") }, false);
    EXPECT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
    EXPECT_TRUE(r.Gravado);
    // Checked before the reader commits; the other way round the test would pass even if storing
    // had waited for the read to end.
    EXPECT_TRUE(leitor.emTransacao()) << "the read was still open while the record was stored";
    EXPECT_TRUE(leitor.confirmar().ok());
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(Ordem) FROM Bilhetes")).toInt(), 200'001);
}

TEST_P(Offline, TcpLibraryModeTakesOneRecordPerCall)
{
    // Frees the old environment first. A plain assignment would build the new one while the old
    // one still existed.
    ambiente.reset();
    ambiente = std::make_unique<AmbienteZarvo>(&conexao());
    ambiente->simular(1);
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    portaEntre(2, QVariant(), dentro);
    cartao(QStringLiteral("55"), funcionario(QStringLiteral("Bia")));
    auto z = criar(2);
    guardar(2, 10, QStringLiteral("55"), quando(2, 5, 2024, 7, 0));
    guardar(2, 10, QStringLiteral("9999"), quando(2, 5, 2024, 7, 1));
    // Each call takes one record, so two calls are needed for two records and a third returns
    // false. The record of the unknown card counts as stored as well, because it is kept and
    // acknowledged.
    EXPECT_TRUE(z->RecolheBilhetesOFF({}, false));
    EXPECT_EQ(guardados(2), 1u);
    EXPECT_TRUE(z->RecolheBilhetesOFF({}, false));
    EXPECT_EQ(guardados(2), 0u);
    EXPECT_FALSE(z->RecolheBilhetesOFF({}, false));
    EXPECT_EQ(contar(QStringLiteral("Bilhetes")), 1);
    EXPECT_EQ(contar(QStringLiteral("BilhetesInvalidos")), 1)
        << "an unknown card is kept as invalid in every mode";
}

// A terminal sends a record again when our acknowledgement was lost or the
// monitor stopped before it: the record is stored once, its follow-up runs
// once, and the second answer still lets the terminal delete it.
TEST_P(Offline, ARecordSentAgainIsStoredOnce)
{
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    portaEntre(1, QVariant(), dentro);
    cartao(QStringLiteral("777"), funcionario(QStringLiteral("Ana")));
    auto z = criar(1);
    int seguimentos = 0;
    // Counts the follow-ups and reports success, so that a repeat which ran one again would show
    // in the total.
    z->AnalisaBaixaAutomaticaOffline = [&](qint32, qint32, quint8) {
        ++seguimentos;
        return ErroBanco {};
    };
    // The three places a record can end in. The list mode is given twice below, in Configuracoes
    // and as an argument, and both have to agree.
    const struct
    {
        const char *nome;
        int listaOffline;
        QString cartao;
        const char *tabela;
    } casos[] = {
        { "a passage", 1, QStringLiteral("777"), "Bilhetes" },
        { "an unknown card", 1, QStringLiteral("424242"), "BilhetesInvalidos" },
        { "offline-list mode", 2, QStringLiteral("777"), "BilhetesOffline" },
    };
    int dia = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("UPDATE Configuracoes SET ListaOffline = ?"), { c.listaOffline });
        const QString tabela = QString::fromLatin1(c.tabela);
        const int antes = contar(tabela);
        // A new day for each case. The first and the last use the same card, so on the same day
        // they would write the same log line and the count of 0 below would fail.
        const BilheteColetado b { 10, quando(++dia, 4, 2024, 8, 0), c.cartao };
        // The first arrival has to be stored and not taken for a repeat, though earlier cases have
        // left rows behind.
        const ResultadoArmazenamento primeiro = z->ArmazenarBilheteColetado(b, c.listaOffline == 2);
        ASSERT_TRUE(primeiro.ok()) << primeiro.erro.mensagem.toStdString();
        EXPECT_FALSE(primeiro.Repetido);
        // The line is matched whole: terminal, card, time to the minute and kind, which are the
        // values that make two records the same.
        const QByteArray linhaRepetido
            = QStringLiteral(
                "Zarvo 1: stored record of card %1 at %2 (kind 10) is already stored: dropped as a "
                "repeat")
                  .arg(c.cartao, b.DataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                  .toUtf8();
        EXPECT_EQ(debug().count(linhaRepetido), 0);
        const ResultadoArmazenamento segundo = z->ArmazenarBilheteColetado(b, c.listaOffline == 2);
        ASSERT_TRUE(segundo.ok()) << segundo.erro.mensagem.toStdString();
        EXPECT_TRUE(segundo.Repetido);
        // Only one row more after two arrivals, in the table this case belongs to.
        EXPECT_EQ(contar(tabela), antes + 1);
        // Dropped, but not without a trace: one line for each repeat.
        EXPECT_EQ(debug().count(linhaRepetido), 1) << debug().toStdString();
        // Another minute, kind or card is another record.
        for (const BilheteColetado &outro :
            { BilheteColetado { 10, b.DataHora.addSecs(60), c.cartao },
                BilheteColetado { 11, b.DataHora, c.cartao },
                BilheteColetado { 10, b.DataHora, c.cartao + QLatin1Char('1') } }) {
            const ResultadoArmazenamento r
                = z->ArmazenarBilheteColetado(outro, c.listaOffline == 2);
            ASSERT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
            EXPECT_FALSE(r.Repetido);
        }
    }
    // All three come from the first case. The repeat, the unknown cards and the offline-list mode
    // add none. The exit counts although reader 2 leads nowhere.
    EXPECT_EQ(seguimentos, 3) << "the passage, the next minute's and the exit, each once";
}

// In mode 2 the same stored record arriving twice as a ticket (its first
// answer lost) is acknowledged twice and stored once.
TEST_P(Offline, ATicketOfAStoredRecordRepeatedIsStoredOnce)
{
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    portaEntre(1, QVariant(), dentro);
    cartao(QStringLiteral("55"), funcionario(QStringLiteral("Bia")));
    auto z = criar(1);
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    // The record in the form in which the event library delivers it. It is handed in as an
    // argument, while the empty argument in the other tests makes the collection ask the terminal.
    const QByteArray ticket = sim::registroOfflineTicket(
        RegistroOffline { 10, quando(2, 5, 2024, 7, 0), QStringLiteral("55") });
    // The second call returns true as well. That answer is what lets the terminal drop the record;
    // false would make it send the same one again and again.
    EXPECT_TRUE(z->RecolheBilhetesOFF(ticket, true));
    EXPECT_TRUE(z->RecolheBilhetesOFF(ticket, true));
    EXPECT_EQ(contar(QStringLiteral("Bilhetes")), 1);
    // A record cut short is refused, nothing stored.
    EXPECT_FALSE(z->RecolheBilhetesOFF(ticket.left(15), true));
    // Counts both tables, so a cut record kept as invalid would show as well.
    EXPECT_EQ(contar(QStringLiteral("Bilhetes")) + contar(QStringLiteral("BilhetesInvalidos")), 1);
    EXPECT_TRUE(debug().contains("Zarvo 1: stored record of 15 bytes refused"));
}

// Random and mutated stored records from a fixed seed, as the event library
// hands them over: one of fewer than 16 bytes is refused and stores nothing;
// any other is stored once, as a passage or an invalid record, whatever its
// fields hold, and stored once only when it comes again.
TEST_P(Offline, FuzzedStoredRecordsAreStoredOnceOrRefused)
{
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    portaEntre(1, QVariant(), dentro);
    cartao(QStringLiteral("55"), funcionario(QStringLiteral("Bia")));
    auto z = criar(1);
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    const QByteArray modelo = sim::registroOfflineTicket(
        RegistroOffline { 10, quando(2, 5, 2024, 7, 0), QStringLiteral("55") });
    // The standard fixes the output of mt19937 for a given seed, so a failing record comes back in
    // each run.
    std::mt19937 gerador(1919);
    const auto linhas = [&] {
        return contar(QStringLiteral("Bilhetes")) + contar(QStringLiteral("BilhetesInvalidos"));
    };
    for (int i = 0; i < 200; ++i) {
        // Takes 0 to 19 bytes of the template; left gives all of it when asked for more than there
        // is.
        QByteArray r = modelo.left(int(gerador() % 20));
        // Each round stops with a chance of one in four, so some records reach 16 bytes and others
        // stay short, which covers both sides of the limit.
        while (r.size() < 16 && gerador() % 4 != 0)
            r += char(gerador() & 0xFF);
        // Overwrites up to three bytes. The test for an empty record also keeps the modulo below
        // from dividing by zero.
        for (int n = int(gerador() % 4); n > 0 && !r.isEmpty(); --n)
            r[int(gerador() % r.size())] = char(gerador() & 0xFF);
        SCOPED_TRACE(r.toHex(' ').toStdString());
        const int antes = linhas();
        // Taken from the second byte, so the records go through both forms. The size is checked
        // first, as a record may have no second byte.
        const bool padrao = r.size() > 1 && r[1] == 0;
        const bool guardado = z->RecolheBilhetesOFF(r, padrao);
        // The length alone decides: a record of 16 bytes or more is taken even with an impossible
        // date or card.
        ASSERT_EQ(guardado, r.size() >= 16) << z->ErroColetaOFF().descricao.toStdString();
        const int depois = linhas();
        // At most one and not exactly one, because a changed record may equal one stored in an
        // earlier round and is then dropped as a repeat.
        EXPECT_LE(depois - antes, 1);
        // A repeat gets the same answer as the first time, true for a stored record and false for
        // a refused one.
        EXPECT_EQ(z->RecolheBilhetesOFF(r, padrao), guardado);
        EXPECT_EQ(linhas(), depois) << "the same record again stores nothing";
    }
}

TEST_P(Offline, ProvisionalCardInvalidRecordsAndOfflineListMode)
{
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    portaEntre(1, QVariant(), dentro);
    const qint64 dono = funcionario(QStringLiteral("Dono"));
    const qint64 emprestado = funcionario(QStringLiteral("Emprestado"));
    // Number and bar code differ on purpose: the loan below is kept by number 1001, while the
    // terminal reports 501001, so the lookup has to go through Cartoes.
    cartao(QStringLiteral("1001"), dono, QStringLiteral("501001"));
    exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, Fim) "
                        "VALUES (?, ?, ?, ?)"),
        { QStringLiteral("1001"), emprestado, quando(30, 4, 2024, 8, 0),
            quando(30, 4, 2024, 9, 0) });
    auto z = criar(1);
    // 8:30 lies within the loan from 8:00 to 9:00 and goes to the borrower; 10:00 lies after it
    // and goes back to the holder. The third card is in no table.
    guardar(1, 10, QStringLiteral("501001"), QDateTime(QDate(2024, 4, 30), QTime(8, 30)));
    guardar(1, 10, QStringLiteral("501001"), quando(30, 4, 2024, 10, 0));
    guardar(1, 10, QStringLiteral("424242"), quando(30, 4, 2024, 10, 5));
    ASSERT_TRUE(z->RecolheBilhetesOFF({}, false));
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_PESSOA FROM Bilhetes WHERE DataHora = ?"),
                  { quando(30, 4, 2024, 8, 30) })
                  .toLongLong(),
        emprestado)
        << "a provisional card valid at the record's time wins over the card's holder";
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_PESSOA FROM Bilhetes WHERE DataHora = ?"),
                  { quando(30, 4, 2024, 10, 0) })
                  .toLongLong(),
        dono);
    EXPECT_EQ(valor(QStringLiteral("SELECT cod_barras FROM BilhetesInvalidos")).toString(),
        QStringLiteral("424242"));

    // Offline-list mode: rows by card, counted per card; an unregistered card
    // is kept as an invalid record.
    exec(QStringLiteral("UPDATE Configuracoes SET ListaOffline = 2"));
    // In this mode the records are found by card number 1001, not by the bar code used above, and
    // no person is looked for: rows are counted per card, so entry and exit get Ordem 1 and 2.
    guardar(1, 10, QStringLiteral("1001"), quando(1, 5, 2024, 8, 0));
    guardar(1, 11, QStringLiteral("1001"), quando(1, 5, 2024, 9, 0));
    guardar(1, 10, QStringLiteral("31337"), quando(1, 5, 2024, 9, 5));
    ASSERT_TRUE(z->RecolheBilhetesOFF({}, false));
    EXPECT_EQ(guardados(1), 0u);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT MAX(Ordem) FROM BilhetesOffline WHERE NumeroCartao = '1001'"))
            .toInt(),
        2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesOffline WHERE COD_LOCAL IS NULL"))
                  .toInt(),
        1)
        << "the exit through reader 2 leads nowhere";
    // One from each mode: 424242 from before and 31337 from the offline list.
    EXPECT_EQ(contar(QStringLiteral("BilhetesInvalidos")), 2);
}

TEST_P(Offline, AVisitorLeavingThroughTheCollectorEndsTheVisitAndFreesTheCard)
{
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    // As a collector the terminal takes kind 10 for a visitor's entry and 11 for a visitor's exit,
    // which is what starts and ends the visit below.
    inserirZarvo(1,
        { { QStringLiteral("ColetorUrna"), true }, { QStringLiteral("Leitor1AcessoA"), dentro } });
    // Two biometric terminals that take no part in the passage but have to forget the visitor.
    // Their equipment differs, 3 and 7, because each puts its request in a table of its own.
    inserirZarvo(9,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 3 } });
    inserirZarvo(8,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 7 } });
    const qint64 vis = visitante(QStringLiteral("Visita"));
    const qint64 emp = funcionario(QStringLiteral("Func"));
    cartao(QStringLiteral("4000"), vis, QStringLiteral("94000"));
    cartao(QStringLiteral("5000"), emp);
    // The visit is placed around the simulated clock, one day to each side, so it does not depend
    // on the day the test runs.
    const QDateTime agora = ambiente->relogio->dataHora;
    exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                        "PassouCartao) VALUES (?, ?, ?, 0)"),
        { vis, agora.addDays(-1), agora.addDays(1) });
    auto z = criar(1);
    guardar(1, 10, QStringLiteral("94000"), quando(30, 4, 2024, 8, 0));
    ASSERT_TRUE(z->RecolheBilhetesOFF({}, false));
    // The entry only marks that the card has passed; the card stays with the visitor until the
    // exit.
    EXPECT_EQ(valor(QStringLiteral("SELECT PassouCartao FROM Visitas")).toInt(), 1);

    // Same kind, same collector, two sorts of people: the visitor's exit ends a visit, the
    // employee's must not.
    guardar(1, 11, QStringLiteral("94000"), quando(30, 4, 2024, 9, 0));
    guardar(1, 11, QStringLiteral("5000"), quando(30, 4, 2024, 9, 1));
    ASSERT_TRUE(z->RecolheBilhetesOFF({}, false));
    // Three things follow from the visitor's exit: the mark is cleared, the card loses its holder,
    // and each biometric terminal gets a request to remove the user.
    EXPECT_EQ(valor(QStringLiteral("SELECT PassouCartao FROM Visitas")).toInt(), 0);
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = '4000'")).isNull());
    // The user is the bar code 94000, not the card number 4000; a request under the number would
    // not match here.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster WHERE NumZarvo = 9 AND "
                                   "Usuario = '94000' AND Acao = 1"))
                  .toInt(),
        1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamsterCama WHERE NumZarvo = 8 "
                                   "AND Usuario = '94000'"))
                  .toInt(),
        1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = '5000'"))
                  .toLongLong(),
        emp)
        << "an employee through the same collector only gets the record";
    // One entry and two exits. Every passage is stored, whatever follows from it.
    EXPECT_EQ(contar(QStringLiteral("Bilhetes")), 3);
}

// Another station stores one person's records at the same time as this
// monitor's collection (a diskette collection at the administration program,
// or a second monitor): every record gets its own number, and the numbers
// follow each other with no gap. A record waits for the other station's lock
// a short while only (the doors come first): one refused for want of time
// stays with the terminal and is stored when the collection is tried again,
// as the engine does, however long the other station held the lock.
TEST_P(Offline, AnotherStationStoringThePersonsRecordsAtOnceNeverTakesTheSameNumber)
{
    constexpr int kPorEstacao = 40;
    // A machine under load may hold the lock past any short wait many times
    // over; the promise is kept however many tries it takes.
    constexpr int kTentativas = 1000;
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    portaEntre(1, QVariant(), dentro);
    portaEntre(2, QVariant(), dentro);
    const qint64 ana = funcionario(QStringLiteral("Ana"));
    cartao(QStringLiteral("777"), ana);
    const platform::database::ParametrosConexao parametros = m_banco->parametros();
    // Each thread writes only to its own index, 0 for the collection and 1 for the other station,
    // so no lock is needed; the test reads them after both joins.
    std::vector<std::string> falhas[2];
    int adiadas[2] = { 0, 0 };
    // Tries the write again while another connection's lock kept it out;
    // any other failure, or a lock past every try, is one.
    const auto gravar = [](int lado, std::vector<std::string> &falhasDoLado, int &adiadasDoLado,
                            const std::function<ErroBanco()> &escrever) {
        // The loop has no end condition of its own: it ends on success, on an error that is not a
        // time-out, or with the 1000th try, which counts as a failure.
        for (int tentativa = 1;; ++tentativa) {
            const ErroBanco e = escrever();
            if (e.ok())
                return;
            // A time-out means that the other side held the lock and that nothing was stored, so
            // the same write can be repeated. Other errors would hide a real failure if they were
            // retried.
            if (e.tipo != TipoErro::TempoEsgotado || tentativa == kTentativas) {
                falhasDoLado.push_back(
                    (lado == 0 ? "collection: " : "other station: ") + e.mensagem.toStdString());
                return;
            }
            ++adiadasDoLado;
        }
    };
    const auto monitor = [&] {
        // Each thread opens its own connection. Sharing one would put both stations in the same
        // transaction, and there would be nothing to compete for.
        platform::database::Conexao propria;
        if (const auto e = propria.abrir(parametros); !e.ok()) {
            falhas[0].push_back(e.mensagem.toStdString());
            return;
        }
        ContextoMonitor contexto(propria);
        CZarvo zarvo(contexto);
        // Sets by hand the two values needed here, so the thread does not have to load its
        // terminal from the database.
        ajustarConfiguracao(zarvo, [&](ConfiguracaoZarvo &conf) {
            conf.Numero = 1;
            conf.Leitor1AcessoA = dentro;
        });
        // Each record is a minute after the one before, from 8:00 to 8:39. With equal times the
        // later ones would be dropped as repeats.
        for (int i = 0; i < kPorEstacao; ++i)
            gravar(0, falhas[0], adiadas[0], [&] {
                const ResultadoArmazenamento r = zarvo.ArmazenarBilheteColetado(
                    BilheteColetado {
                        10, quando(1, 4, 2024, 8, 0).addSecs(60 * i), QStringLiteral("777") },
                    false);
                // Turns a success that stored nothing into an error, as it would otherwise pass
                // unseen. A repeat is accepted, since the record is then already in the table.
                return r.ok() && !r.Gravado && !r.Repetido
                    ? ErroBanco::outro(QStringLiteral("the record was not stored"))
                    : r.erro;
            });
        propria.fechar();
    };
    const auto outraEstacao = [&] {
        platform::database::Conexao propria;
        if (const auto e = propria.abrir(parametros); !e.ok()) {
            falhas[1].push_back(e.mensagem.toStdString());
            return;
        }
        for (int i = 0; i < kPorEstacao; ++i)
            gravar(1, falhas[1], adiadas[1], [&] {
                // The number is taken and committed in one transaction, and each try begins a new
                // one, so a failed try does not keep a number.
                platform::database::Transacao t(propria);
                // Another day and another terminal than the collection uses, so no record of one
                // station can be a repeat of the other's. Only the person, and with it the
                // numbering, is shared.
                const auto ordem = GravadorBilhete::Inserir(propria,
                    { qint32(ana), 10, dentro, 2, quando(2, 4, 2024, 8, 0).addSecs(60 * i) });
                return ordem.ok() ? t.confirmar() : ordem.erro();
            });
        propria.fechar();
    };
    std::thread a(monitor);
    std::thread b(outraEstacao);
    // Both threads must have ended before the lists of failures and the counters are read.
    a.join();
    b.join();
    // The message is built only if the check fails, so front is not called on two empty lists:
    // when the first is empty, the second is not.
    EXPECT_TRUE(falhas[0].empty() && falhas[1].empty())
        << (falhas[0].empty() ? falhas[1].front() : falhas[0].front()) << " (tried again "
        << adiadas[0] << " and " << adiadas[1] << " times)";
    // A set drops duplicates. With 80 rows, 80 different numbers, the lowest 1 and the highest 80,
    // each number from 1 to 80 is there exactly once.
    std::set<int> ordens;
    const QStringList linhas = bilhetes();
    for (const QString &l : linhas)
        ordens.insert(l.split(QLatin1Char(' ')).at(3).toInt());
    EXPECT_EQ(linhas.size(), 2 * kPorEstacao);
    EXPECT_EQ(ordens.size(), size_t(2 * kPorEstacao)) << "two records took one number";
    EXPECT_EQ(*ordens.begin(), 1);
    EXPECT_EQ(*ordens.rbegin(), 2 * kPorEstacao);
}

// The other station has numbered the person's record and not yet committed
// when the collection stores one: the collection waits for it instead of
// reading the same highest number. The server shows the wait among its locks.
TEST_P(Offline, ACollectionWaitsForTheNumberAnotherStationHasNotCommitted)
{
    if (!postgres())
        GTEST_SKIP() << "the file engine shows no lock waits; the concurrent test covers it";
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    portaEntre(1, QVariant(), dentro);
    portaEntre(2, QVariant(), dentro);
    const qint64 ana = funcionario(QStringLiteral("Ana"));
    cartao(QStringLiteral("777"), ana);
    // With 41 as the highest number, the other station gets 42 and the collection has to get 43.
    exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, Tipo, COD_LOCAL, NumZarvo, DataHora, "
                        "Ordem) VALUES (?, 10, ?, 1, ?, 41)"),
        { ana, dentro, quando(1, 4, 2024, 7, 0) });

    platform::database::Conexao estacao;
    ASSERT_TRUE(estacao.abrir(m_banco->parametros()).ok());
    // Stays open until the wait has been seen: the row with 42 is written, but other connections
    // cannot see it yet.
    ASSERT_TRUE(estacao.iniciarTransacao().ok());
    const auto dela = GravadorBilhete::Inserir(
        estacao, { qint32(ana), 10, dentro, 2, quando(1, 4, 2024, 8, 0) });
    ASSERT_TRUE(dela.ok()) << dela.erro().mensagem.toStdString();
    EXPECT_EQ(*dela, 42);

    // The flag is atomic because the loop below reads it while the thread runs. The result r is a
    // plain variable and may be read only after the join.
    std::atomic<bool> terminou = false;
    ResultadoArmazenamento r;
    // From here to the join the checks are EXPECT. An ASSERT would leave the function with the
    // thread still running, and destroying a joinable std::thread ends the program.
    std::thread monitor([&] {
        platform::database::Conexao propria;
        if (propria.abrir(m_banco->parametros()).ok()) {
            ContextoMonitor contexto(propria);
            CZarvo zarvo(contexto);
            ajustarConfiguracao(zarvo, [&](ConfiguracaoZarvo &conf) {
                conf.Numero = 1;
                conf.Leitor1AcessoA = dentro;
            });
            // Without the wait this would see 41 as the highest number and choose 42 as well, the
            // one the station already holds.
            r = zarvo.ArmazenarBilheteColetado(
                BilheteColetado { 10, quando(1, 4, 2024, 8, 1), QStringLiteral("777") }, false);
            propria.fechar();
        }
        // Outside the if, so it is set even when the connection could not be opened; otherwise the
        // loop below might not end.
        terminou = true;
    });
    // Until the collection either waits on the person's lock or is done.
    bool esperando = false;
    // Asks the server for an advisory lock that someone is waiting for. Stopping on terminou as
    // well turns a collection that did not wait into a failed check instead of an endless loop.
    while (!terminou && !esperando)
        esperando = valor(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = "
                                         "'advisory' AND NOT granted"))
                        .toInt()
            > 0;
    EXPECT_TRUE(esperando) << "the collection stored its record without waiting";
    // Has to come before the join: the collection waits for this commit, and the join waits for
    // the collection.
    EXPECT_TRUE(estacao.confirmar().ok());
    monitor.join();
    EXPECT_TRUE(r.ok() && r.Gravado) << r.erro.mensagem.toStdString();
    // Three rows with 41, 42 and 43; a number taken twice would leave only two different ones.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT Ordem) FROM Bilhetes")).toInt(), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(Ordem) FROM Bilhetes")).toInt(), 43);
    estacao.fechar();
}

// ---- the provisional-card lookup ----

TEST_P(Offline, ProvisionalCardLookupToTheMinute)
{
    const qint64 p = funcionario(QStringLiteral("P"));
    // Nobody holds this card, and its bar code 0077 differs from its number 77. Both matter below:
    // the lookup goes by the code, and the validation rule looks for a free card.
    cartao(QStringLiteral("77"), QVariant(), QStringLiteral("0077"));
    // The period begins and ends at 30 seconds past the minute, which makes visible whether
    // seconds are cut from the time asked for or from the stored limits.
    exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, Fim) "
                        "VALUES (?, ?, ?, ?)"),
        { QStringLiteral("77"), p, QDateTime(QDate(2024, 5, 1), QTime(14, 5, 30)),
            QDateTime(QDate(2024, 5, 1), QTime(15, 5, 30)) });
    // A loan whose card has no row in Cartoes. The time asked for below is well inside its period,
    // so only the missing card can make the lookup fail.
    exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, Fim) "
                        "VALUES (?, ?, ?, ?)"),
        { QStringLiteral("88"), p, quando(1, 5, 2024, 0, 0), quando(2, 5, 2024, 0, 0) });
    struct Caso
    {
        const char *nome;
        QString cartao;
        // Empty means that the period is not looked at.
        std::optional<QDateTime> dataHora;
        bool achado;
    };
    // Only the time asked for loses its seconds; the stored limits keep theirs. So 14:05:59
    // becomes 14:05:00, earlier than the start at 14:05:30, and is not found, while 15:05:59
    // becomes 15:05:00, before the end at 15:05:30, and is found.
    const Caso casos[] = {
        { "14:05:59 is compared as 14:05, before a start at 14:05:30", QStringLiteral("0077"),
            QDateTime(QDate(2024, 5, 1), QTime(14, 5, 59)), false },
        { "15:05:59 is compared as 15:05, within an end at 15:05:30", QStringLiteral("0077"),
            QDateTime(QDate(2024, 5, 1), QTime(15, 5, 59)), true },
        { "matched by the physical card's code, not its number", QStringLiteral("77"),
            QDateTime(QDate(2024, 5, 1), QTime(14, 30)), false },
        { "without a time any period matches", QStringLiteral("0077"), std::nullopt, true },
        { "a lent card without a card row", QStringLiteral("88"), quando(1, 5, 2024, 12, 0),
            false },
        { "a quote in the card is just text", QStringLiteral("0077' OR '1'='1"), std::nullopt,
            false },
    };
    for (const Caso &c : casos) {
        // A new object for each case, so that a person loaded by one case cannot pass for the
        // result of the next.
        CCartaoProvisorio cp;
        cp.CreateMonitor(conexao());
        EXPECT_EQ(cp.CarregarPorCartao(c.cartao, c.dataHora), c.achado) << c.nome;
        if (c.achado) {
            EXPECT_EQ(cp.Pessoa, p) << c.nome;
        }
    }
    CCartaoProvisorio cp;
    cp.CreateMonitor(conexao());
    ASSERT_TRUE(cp.CarregarPorCartao(QStringLiteral("0077"), std::nullopt));
    EXPECT_EQ(cp.Estado, CCartaoProvisorio::EstadoCarregado);
    // The rule is a query whose ?NumeroCartao is filled from the object. A row found means that
    // the validation fails, so the text describes what must not exist.
    cp.AdicionarMetodoValidacao(QStringLiteral("Cartoes"),
        QStringLiteral("WHERE CodigoDeBarras = ?NumeroCartao AND COD_PESSOA IS NULL"));
    // The state is set by hand, because it decides whether the rule is applied: a changed loan is
    // checked, one about to be deleted is not, and the same rule then passes.
    cp.Estado = CCartaoProvisorio::EstadoAlterado;
    EXPECT_FALSE(cp.ValidarCartaoProvisorio()) << "the rule finds the free card 0077";
    cp.Estado = CCartaoProvisorio::EstadoExcluir;
    EXPECT_TRUE(cp.ValidarCartaoProvisorio());

    // Set up with table and column names instead of CreateMonitor. Loaded from the same row, it
    // holds the stored card number 77, while the lookups above went by the bar code 0077.
    CCartaoProvisorio simples;
    simples.Create(QStringLiteral("CartoesProvisorios"), QStringLiteral("COD_CARTAOPROVISORIO"),
        QStringLiteral("NumeroCartao"), QStringLiteral("COD_PESSOA"), QStringLiteral("Inicio"),
        QStringLiteral("Fim"), conexao(), CCartaoProvisorio::SGBDServidor);
    ASSERT_TRUE(simples.Carregar(cp.codigo()));
    EXPECT_EQ(simples.NumeroCartao.toString(), QStringLiteral("77"));
    // Deletes the loan of card 77 and leaves the one of card 88, hence the single row below.
    EXPECT_TRUE(simples.Excluir(-1));
    EXPECT_EQ(contar(QStringLiteral("CartoesProvisorios")), 1);
}

PORTARIS_AMBOS_MOTORES(Offline);

} // namespace
