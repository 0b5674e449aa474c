// Values through bound parameters: case-insensitive text, length limits,
// dates that sort, booleans, apostrophes and NUL bytes.

#include "BancoDeTeste.h"
#include "Dialeto.h"

#include <QDateTime>

#include <ctime>
#include <optional>

using namespace platform::database;

namespace teste {
namespace {

// The text tests use the Descricao column of LocaisDeAcesso as a place to put any string, then ask
// the engine how many rows a condition finds.
class Valores : public TesteBanco
{
protected:
    // Inserts one row per name, in list order. SolicitarSenha is false in all of them, which
    // BooleansBindAndReadAsBooleans relies on when it later turns it to true.
    void locais(const QStringList &nomes)
    {
        for (const auto &n : nomes)
            exec(QStringLiteral(
                     "INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
                { n, false });
    }
    // The condition is joined into the SQL as it stands and must hold exactly one "?", which takes
    // v. So "Descricao = ?" with "joão" counts the rows equal to that bound text; the text itself
    // never enters the statement.
    int contar(const QString &condicao, const QVariant &v)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM LocaisDeAcesso WHERE ") + condicao, { v })
            .toInt();
    }
};

// The process's zone for the life of one test, as TZ names it; the zone the
// process had (TZ set or not) comes back at the end.
class ZonaDoTeste
{
public:
    // Both members read the environment before the body overwrites TZ. qgetenv gives an empty
    // array for a variable that is unset and for one set to nothing, so the flag is kept beside it
    // to tell the two apart.
    explicit ZonaDoTeste(const char *zona)
        : m_antes(qgetenv("TZ"))
        , m_tinha(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zona);
        // Changing the variable is not enough: tzset makes the C library take up the new zone for
        // the conversions that follow.
        tzset();
    }
    ~ZonaDoTeste()
    {
        // Putting back an empty TZ where there was none would leave the process with a setting of
        // its own instead of the machine's zone, so in that case the variable is removed.
        if (m_tinha)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back a second time when it is destroyed, perhaps over a zone
    // set since then.
    ZonaDoTeste(const ZonaDoTeste &) = delete;
    ZonaDoTeste &operator=(const ZonaDoTeste &) = delete;

private:
    QByteArray m_antes;
    bool m_tinha;
};

TEST_P(Valores, TextComparesWithoutCaseIncludingAccentedLetters)
{
    locais({ QStringLiteral("JOÃO"), QStringLiteral("Portaria Norte"), QStringLiteral("Ça va") });
    // Each condition must find exactly one of the three rows. In "j_ão" the underscore stands for
    // one character, the "O" of "JOÃO", so that case also shows that "ã" and "Ã" match inside a
    // pattern.
    const std::pair<const char *, const char16_t *> casos[] = {
        { "Descricao = ?", u"joão" },
        { "Descricao = ?", u"PORTARIA NORTE" },
        { "Descricao LIKE ?", u"portaria%" },
        { "Descricao LIKE ?", u"%NORTE" },
        { "Descricao LIKE ?", u"j_ão" },
        { "Descricao LIKE ?", u"ça%" },
        { "Descricao IN (?)", u"ça VA" },
    };
    for (const auto &[condicao, v] : casos)
        EXPECT_EQ(contar(QString::fromLatin1(condicao), QString::fromUtf16(v)), 1) << condicao;
    // Only case is ignored, not accents: "joao" must not find "JOÃO".
    EXPECT_EQ(contar(QStringLiteral("Descricao LIKE ?"), QStringLiteral("joao")), 0);
}

// Where a change of letter case alone must count (a save that writes only
// over the row as it was read), the dialect's exact comparison tells the
// bytes apart on both engines.
TEST_P(Valores, TheExactComparisonTellsLetterCaseApart)
{
    locais({ QStringLiteral("JOÃO"), QStringLiteral("Portaria Norte") });
    const platform::database::Dialeto &d = conexao().dialeto();
    // "JOãO" differs from the stored name in one accented letter, and the last value only by a
    // space at its end. Both must count 0, so neither case folding nor padding may slip into the
    // exact comparison.
    const std::pair<const char16_t *, int> casos[] = {
        { u"JOÃO", 1 },
        { u"joão", 0 },
        { u"JOãO", 0 },
        { u"Portaria Norte", 1 },
        { u"PORTARIA NORTE", 0 },
        { u"Portaria Norte ", 0 },
    };
    for (const auto &[v, n] : casos) {
        const QString texto = QString::fromUtf16(v);
        // textoIgualExato gets the column's name and returns the whole condition with its own "?",
        // which contar then binds.
        EXPECT_EQ(contar(d.textoIgualExato(QStringLiteral("Descricao")), texto), n)
            << texto.toStdString();
    }
}

TEST_P(Valores, OrderingIgnoresCase)
{
    locais({ QStringLiteral("beta"), QStringLiteral("Alfa"), QStringLiteral("ALFA2"),
        QStringLiteral("Gama") });
    Registros r = conexao().consultar(
        QStringLiteral("SELECT Descricao FROM LocaisDeAcesso ORDER BY Descricao"));
    QStringList ordem;
    for (; !r.eof(); r.proximo())
        ordem << r.texto(QStringLiteral("descricao"));
    // A comparison by bytes would give "ALFA2", "Alfa", "Gama", "beta", since capitals come before
    // small letters. Without case, "alfa" is the beginning of "alfa2" and goes first, and "beta"
    // comes before "gama".
    EXPECT_EQ(ordem,
        (QStringList { QStringLiteral("Alfa"), QStringLiteral("ALFA2"), QStringLiteral("beta"),
            QStringLiteral("Gama") }));
}

TEST_P(Valores, OverLongTextIsRefusedAndTheLimitFits)
{
    const QString sql
        = QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)");
    // U+00E3 takes two bytes in UTF-8, so these 50 letters are 100 bytes. Accepting them shows
    // that the limit counts characters; the 51 plain letters below are fewer bytes and are still
    // refused.
    EXPECT_TRUE(conexao().executar(sql, { QString(50, QChar(0x00E3)), false }).ok())
        << "50 letters, each one character";
    const Execucao longo = conexao().executar(sql, { QString(51, QLatin1Char('x')), false });
    EXPECT_EQ(longo.erro.tipo, TipoErro::ValorLongo) << longo.erro.mensagem.toStdString();
    const Execucao evento = conexao().executar(
        QStringLiteral("INSERT INTO Eventos (Tipo, DataHora, Observacao) VALUES (?, ?, ?)"),
        { 1, QDateTime::currentDateTime(), QString(51, QLatin1Char('e')) });
    EXPECT_EQ(evento.erro.tipo, TipoErro::ValorLongo);
}

TEST_P(Valores, DatesSortCompareAndReadBack)
{
    // Given out of order, so that reading them back in insertion order would fail.
    const QList<QDateTime> datas { QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(2024, 2, 1), QTime(8, 0)), QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
        QDateTime(QDate(2024, 10, 2), QTime(9, 30, 5)) };
    for (const auto &d : datas)
        exec(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora) VALUES (?, ?)"), { 1, d });
    Registros r
        = conexao().consultar(QStringLiteral("SELECT DataHora FROM Eventos ORDER BY DataHora"));
    QList<QDateTime> lidas;
    for (; !r.eof(); r.proximo())
        lidas << r.dataHora(QStringLiteral("DATAHORA"));
    QList<QDateTime> esperadas = datas;
    std::sort(esperadas.begin(), esperadas.end());
    EXPECT_EQ(lidas, esperadas);
    // BETWEEN includes both ends. It finds 2 October and 31 December at 23:59:59, which equals the
    // upper bound; 1 January 2025 at midnight is one second outside.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE DataHora BETWEEN ? AND ?"),
                  { QDateTime(QDate(2024, 10, 1), QTime(0, 0)),
                      QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) })
                  .toInt(),
        2);
    // This value is converted by QVariant's toDateTime, not by the dataHora of Registros used
    // above.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT MAX(DataHora) FROM Eventos")).toDateTime(), esperadas.last());
}

// Texts read as dates come out as the general parser of the stored form
// reads them, in the machine's zone and in one whose clocks skip an hour at
// midnight (a local time that does not exist).
TEST_P(Valores, StoredDateTextsReadAsTheStoredFormSays)
{
    // Besides well-formed dates there are impossible days and hours, a "T" separator, missing
    // seconds, a fraction, an unpadded month and a letter among the digits. In São Paulo,
    // 2018-11-04 00:30 was skipped by the clocks and 2019-02-16 23:30 happened twice.
    const QStringList textos { QStringLiteral("2024-02-29 23:59:59"),
        QStringLiteral("2023-02-29 10:00:00"), QStringLiteral("2005-02-31 10:00:00"),
        QStringLiteral("2024-13-01 00:00:00"), QStringLiteral("2024-01-01 24:00:00"),
        QStringLiteral("2024-01-01 10:60:00"), QStringLiteral("2024-01-01T10:00:00"),
        QStringLiteral("2024-01-01 10:00"), QStringLiteral("2024-01-01 10:00:00.5"),
        QStringLiteral("2024-1-01 10:00:00"), QStringLiteral("2024-01-01 1a:00:00"),
        QStringLiteral("0001-01-01 00:00:00"), QStringLiteral("2018-11-04 00:30:00"),
        QStringLiteral("2019-02-16 23:30:00"), QString() };
    // The empty entry is stored as "-", one more text that is no date.
    for (qsizetype i = 0; i < textos.size(); ++i)
        locais({ textos.at(i).isEmpty() ? QStringLiteral("-") : textos.at(i) });
    for (const char *z : { static_cast<const char *>(nullptr), "America/Sao_Paulo" }) {
        // On the first pass it stays empty and the process's zone is left alone. On the second it
        // holds the new zone until the end of that pass, so the query below is both run and read
        // under it.
        std::optional<ZonaDoTeste> zona;
        if (z)
            zona.emplace(z);
        Registros r = conexao().consultar(
            QStringLiteral("SELECT Descricao FROM LocaisDeAcesso ORDER BY COD_LOCAL"));
        // A failed query has no rows to loop over, and without this check the test would pass
        // having compared nothing.
        ASSERT_TRUE(r.ok());
        for (; !r.eof(); r.proximo()) {
            const QString t = r.texto(QStringLiteral("Descricao"));
            // For a text that does not fit the format fromString gives an invalid date-time, so
            // the reader must give an invalid one too, not a date moved to the nearest real day.
            EXPECT_EQ(r.dataHora(QStringLiteral("Descricao")),
                QDateTime::fromString(t, QString::fromLatin1(Dialeto::FormatoDataHora)))
                << qPrintable(t) << " in " << (z ? z : "the machine's zone");
        }
    }
}

// Stored dates on both sides of the clock changes of a zone with daylight
// saving time stand for the instants the zone's rules give, whether read
// whole or forward.
TEST_P(Valores, StoredDatesFollowDaylightSavingTime)
{
    const ZonaDoTeste zona("Europe/Berlin");
    struct Caso
    {
        const char *texto;
        const char *utc;
    };
    // Listed in ascending order, because the rows come back sorted and are matched by index. On 29
    // March the clocks go from 02:00 to 03:00, so the two texts of that day are one second apart
    // in UTC. On 25 October the offset falls from two hours to one, and the two texts there are
    // two hours and one second apart.
    const Caso casos[] = {
        { "2026-01-15 08:00:00", "2026-01-15 07:00:00" },
        { "2026-03-29 01:59:59", "2026-03-29 00:59:59" },
        { "2026-03-29 03:00:00", "2026-03-29 01:00:00" },
        { "2026-07-01 12:00:00", "2026-07-01 10:00:00" },
        { "2026-10-25 01:59:59", "2026-10-24 23:59:59" },
        { "2026-10-25 03:00:00", "2026-10-25 02:00:00" },
        { "2026-12-31 23:59:59", "2026-12-31 22:59:59" },
    };
    // The dates are bound as texts, so no zone conversion on writing can hide an error in reading.
    for (const Caso &c : casos)
        exec(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora) VALUES (?, ?)"),
            { 1, QString::fromLatin1(c.texto) });
    const QString sql = QStringLiteral("SELECT DataHora FROM Eventos ORDER BY DataHora");
    QList<QDateTime> inteiros;
    for (Registros r = conexao().consultar(sql); !r.eof(); r.proximo())
        inteiros << r.dataHora(QStringLiteral("DataHora"));
    QList<QDateTime> adiante;
    ASSERT_TRUE(conexao()
                    .percorrer(sql, {},
                        [&](const LeitorAdiante &l) {
                            adiante << l.dataHora(QStringLiteral("DataHora"));
                            return true;
                        })
                    .ok());
    const QString formato = QString::fromLatin1(Dialeto::FormatoDataHora);
    for (const QList<QDateTime> &lidas : { inteiros, adiante }) {
        // Stops the test if a read failed or lost rows, before the index is used on casos.
        ASSERT_EQ(lidas.size(), qsizetype(std::size(casos)));
        for (qsizetype i = 0; i < lidas.size(); ++i) {
            // The local text must come back unchanged and the instant must be right: a wrong
            // offset could leave the first check passing and only the second would show it.
            EXPECT_EQ(lidas.at(i).toString(formato), QLatin1String(casos[i].texto));
            EXPECT_EQ(lidas.at(i).toUTC().toString(formato), QLatin1String(casos[i].utc))
                << casos[i].texto;
        }
    }
}

TEST_P(Valores, TextThatIsNoDateIsRefusedOnBothEngines)
{
    // As text, "03/07/2024" would sort before a stored "2024-01-01", whatever its real date. Only
    // the refusal is checked, not the kind of error.
    const Execucao r
        = conexao().executar(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora) VALUES (?, ?)"),
            { 1, QStringLiteral("03/07/2024 14:05:09") });
    EXPECT_FALSE(r.ok()) << "a month-first text would sort wrongly";
}

TEST_P(Valores, BooleansBindAndReadAsBooleans)
{
    locais({ QStringLiteral("Hall") });
    // The row was inserted with false, so the true read below can come only from this update.
    exec(QStringLiteral("UPDATE LocaisDeAcesso SET SolicitarSenha = ?"), { true });
    Registros r = conexao().consultar(
        QStringLiteral("SELECT * FROM LocaisDeAcesso WHERE SolicitarSenha = ?"), { true });
    ASSERT_EQ(r.contagem(), 1);
    EXPECT_TRUE(r.booleano(QStringLiteral("SolicitarSenha")));
    EXPECT_EQ(contar(QStringLiteral("SolicitarSenha = ?"), false), 0);
}

TEST_P(Valores, ApostrophesAndNulBytesRoundTrip)
{
    const QString nome = QStringLiteral("D'Ávila'; DROP TABLE Pessoas; --");
    locais({ nome });
    EXPECT_EQ(contar(QStringLiteral("Descricao = ?"), nome), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Pessoas")).toInt(), 0);

    // Each third byte takes its index modulo 256 and the others stay zero. Byte 0 is itself a NUL,
    // so code that took the value for a C string would see it as empty; index 255 gives 255, a
    // byte that is no UTF-8 text.
    QByteArray modelo(404, '\0');
    for (int i = 0; i < modelo.size(); i += 3)
        modelo[i] = static_cast<char>(i % 256);
    exec(QStringLiteral(
             "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline) VALUES (?, ?, ?)"),
        { QStringLiteral("12"), QStringLiteral("0012"), false });
    // Cartao holds the card's CodigoDeBarras, "0012", and not its NUM_CARTAO, "12".
    exec(QStringLiteral("INSERT INTO UsuariosBio (Cartao, Template1, Template2) VALUES (?, ?, ?)"),
        { QStringLiteral("0012"), modelo, QByteArray(1, '\0') });
    Registros r = conexao().consultar(
        QStringLiteral("SELECT Template1, Template2 FROM UsuariosBio WHERE Cartao = ?"),
        { QStringLiteral("0012") });
    ASSERT_FALSE(r.eof());
    EXPECT_EQ(r.bytes(QStringLiteral("template1")), modelo);
    // A single NUL byte must keep its length of one and not come back empty.
    EXPECT_EQ(r.bytes(QStringLiteral("Template2")), QByteArray(1, '\0'));
}

// The PostgreSQL columns keep the SQL Server sizes of the templates; the
// SQLite ones follow Access, which had none.
TEST_P(Valores, TemplateSizeFollowsItsEngine)
{
    exec(QStringLiteral(
             "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline) VALUES (?, ?, ?)"),
        { QStringLiteral("1"), QStringLiteral("1"), false });
    // One byte more than the 404 that ApostrophesAndNulBytesRoundTrip stores on both engines.
    const Execucao r = conexao().executar(
        QStringLiteral("INSERT INTO UsuariosBio (Cartao, Template1) VALUES (?, ?)"),
        { QStringLiteral("1"), QByteArray(405, 'x') });
    if (postgres())
        EXPECT_EQ(r.erro.tipo, TipoErro::ValorLongo) << r.erro.mensagem.toStdString();
    else
        EXPECT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
}

PORTARIS_AMBOS_MOTORES(Valores);

// The stored form is written digit by digit; it must read as the general
// writer of that form writes it, at the ends of the four-digit years too,
// and years beyond them still come out whole.
TEST(TextoDataHora, WritesWhatTheGeneralWriterOfTheStoredFormWrites)
{
    const QString formato = QString::fromLatin1(Dialeto::FormatoDataHora);
    // Year 1 and year 999 need zeros in front, and 999 milliseconds must be dropped without
    // rounding up to the next day. Years 10000 and -44 do not fit four digits.
    const std::pair<QDate, QTime> casos[] = {
        { QDate(2024, 2, 29), QTime(23, 59, 59) },
        { QDate(1, 1, 1), QTime(0, 0, 0) },
        { QDate(9999, 12, 31), QTime(23, 59, 59, 999) },
        { QDate(1899, 12, 30), QTime(8, 5, 9) },
        { QDate(999, 10, 7), QTime(12, 0, 1) },
        { QDate(10000, 1, 1), QTime(1, 2, 3) },
        { QDate(-44, 3, 15), QTime(10, 0, 0) },
    };
    for (const auto &[data, hora] : casos) {
        SCOPED_TRACE(data.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Dialeto::textoDataHora(data, hora), QDateTime(data, hora).toString(formato));
    }
    // The dialect is built on its own, so these conversions are checked without a connection.
    Dialeto d(Motor::SQLite);
    const QDateTime momento(QDate(2026, 6, 1), QTime(10, 0, 30));
    EXPECT_EQ(d.valorParaBanco(momento).toString(), momento.toString(formato));
    // A date alone is stored as the start of its day, and the time alone below is placed on
    // 1899-12-30. An invalid date-time becomes a null, not an empty text.
    EXPECT_EQ(d.valorParaBanco(QDate(2026, 6, 1)).toString(),
        QDate(2026, 6, 1).startOfDay().toString(formato));
    EXPECT_EQ(d.valorParaBanco(QTime(7, 8, 9)).toString(), QStringLiteral("1899-12-30 07:08:09"));
    EXPECT_TRUE(d.valorParaBanco(QDateTime()).isNull());
}

} // namespace
} // namespace teste
