// Data formats of the report layouts' text boxes.

#include <FormatoDados.h>

#include <gtest/gtest.h>

#include <QDateTime>

using platform::relatorio::FormatoDados;

namespace {

// Checks how a format turns a database value into the text a report prints. Each row of one table
// pairs a typed value and a format built by com() with the exact text expected, and a single loop
// passes the value through aplicar() and compares. The rows share the fixed Momento and need no
// database or event loop, so a new case is just one more row.
struct Caso
{
    const char *nome;
    // Keeps the value's own type, since the result depends on it: 2024-02-01 18:00:00 as text and
    // as a QDateTime take separate rows.
    QVariant valor;
    FormatoDados formato;
    QString esperado;
};

// The arguments are positional, so a yes/no format passes {} twice to reach sim and nao. Whatever
// is left out stays an empty string, and an empty formato selects the general format.
FormatoDados com(const QString &formato, const QString &nulo = {}, const QString &sim = {},
    const QString &nao = {})
{
    FormatoDados f;
    f.formato = formato;
    f.textoNulo = nulo;
    f.textoVerdadeiro = sim;
    f.textoFalso = nao;
    return f;
}

// Day 5, month 1 and minute 7 all differ, so a month written for a minute shows up: HH:MM must
// give 08:07, not 08:01. Each part below ten also shows a lost leading zero.
const QDateTime Momento(QDate(2024, 1, 5), QTime(8, 7, 9));

TEST(FormatoDados, WritesEachFormatOfTheLayouts)
{
    // Text that is no real date comes back unchanged even under a date pattern, as 2024-02-30
    // does. Midnight is dropped only by the general format; an explicit Hh:Nn still writes 00:00.
    const QList<Caso> casos = {
        { "date and minutes", Momento, com(u"dd/mm/yyyy Hh:Nn"_qs), u"05/01/2024 08:07"_qs },
        { "seconds", Momento, com(u"dd/MM/yyyy Hh:Nn:Ss"_qs), u"05/01/2024 08:07:09"_qs },
        { "time alone", Momento, com(u"Hh:Nn:Ss"_qs), u"08:07:09"_qs },
        { "mm after an hour is minutes", Momento, com(u"HH:mm:ss"_qs), u"08:07:09"_qs },
        // The audit and employee lists write their minutes in capitals, and
        // a month may follow a time.
        { "MM after an hour is minutes", Momento, com(u"dd/mm/yyyy HH:MM:SS"_qs),
            u"05/01/2024 08:07:09"_qs },
        { "a month after a time", Momento, com(u"HH:MM dd/MM/yyyy"_qs), u"08:07 05/01/2024"_qs },
        { "two-digit year", Momento, com(u"dd/MM/yy HH:nn:ss"_qs), u"05/01/24 08:07:09"_qs },
        { "date alone", Momento, com(u"dd/MM/yyyy"_qs), u"05/01/2024"_qs },
        { "literals beyond ASCII", Momento, com(u"dd/MM/yyyy — Hh:Nn"_qs),
            u"05/01/2024 — 08:07"_qs },
        { "a pattern longer than any layout's", Momento, com(QString(300, u'-') + u"dd/MM/yyyy"_qs),
            QString(300, u'-') + u"05/01/2024"_qs },
        { "date stored as text (SQLite)", u"2024-01-05 08:07:09"_qs, com(u"dd/MM/yyyy Hh:Nn"_qs),
            u"05/01/2024 08:07"_qs },
        { "stored text, last second of a year", u"2024-12-31 23:59:59"_qs,
            com(u"dd/MM/yy Hh:Nn:Ss"_qs), u"31/12/24 23:59:59"_qs },
        { "stored text of no real day stays as it is", u"2024-02-30 10:00:00"_qs,
            com(u"dd/MM/yyyy"_qs), u"2024-02-30 10:00:00"_qs },
        { "stored text with a letter among its digits", u"2024-0a-05 08:07:09"_qs,
            com(u"dd/MM/yyyy"_qs), u"2024-0a-05 08:07:09"_qs },
        { "a date with no time", QDate(2024, 1, 5), com(u"dd/MM/yyyy Hh:Nn"_qs),
            u"05/01/2024 00:00"_qs },
        { "a whole number", 41.6, com(u"0"_qs), u"42"_qs },
        { "a count", qint64(1000000), com(u"0"_qs), u"1000000"_qs },
        { "empty value shows its text", QVariant(QMetaType::fromType<QString>()),
            com({}, u"(fora da área de controle de acesso)"_qs),
            u"(fora da área de controle de acesso)"_qs },
        { "empty value without a text", QVariant(QMetaType::fromType<QDateTime>()),
            com(u"dd/MM/yyyy"_qs), QString() },
        { "yes", true, com({}, {}, u"Sim"_qs, u"Não"_qs), u"Sim"_qs },
        { "no as a number", 0, com({}, {}, u"Sim"_qs, u"Não"_qs), u"Não"_qs },
        { "general: text as it is", u"Ana Souza"_qs, com({}), u"Ana Souza"_qs },
        { "general: digits stay text", u"0001"_qs, com({}), u"0001"_qs },
        { "general: a text that only holds a date", u"Turno 2024-02-01 18:00:00"_qs, com({}),
            u"Turno 2024-02-01 18:00:00"_qs },
        { "general: date and time", Momento, com({}), u"05/01/2024 08:07:09"_qs },
        { "general: midnight is a date", QDateTime(QDate(2024, 2, 1), QTime(0, 0)), com({}),
            u"01/02/2024"_qs },
        { "general: stored text date", u"2024-02-01 18:00:00"_qs, com({}),
            u"01/02/2024 18:00:00"_qs },
        { "general: stored text at midnight is a date", u"2024-02-01 00:00:00"_qs, com({}),
            u"01/02/2024"_qs },
        { "general: stored text of no real time stays text", u"2024-02-01 25:00:00"_qs, com({}),
            u"2024-02-01 25:00:00"_qs },
        { "general: number", 12, com({}), u"12"_qs },
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the name tells which row failed.
    for (const Caso &c : casos)
        EXPECT_EQ(c.formato.aplicar(c.valor), c.esperado) << c.nome;
}

} // namespace
