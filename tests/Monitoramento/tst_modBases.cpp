/*
 * Checks number base conversion in both directions, the reversal of byte pairs in card numbers and
 * the writing of doubles as text. Wrong input is covered by one table of calls, run through a
 * single parameterised test that compares the error's number, source and description. The
 * remaining tests compare results with fixed values, including limits such as exact powers,
 * endless fractions and numbers of 16 digits or more.
 */
#include "comum/modBases.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace modBases;

// ConvertDec2Base() takes the tolerance by reference and may change it, so a named variable is
// needed. By default the digits after the point have no set limit (-1) and the whole part is not
// padded (0).
QString dec2Base(double numero, int base, int decimais = -1, int grupo = 0)
{
    double tolerancia = 1e-27;
    return ConvertDec2Base(numero, base, decimais, tolerancia, grupo);
}

struct CasoErro
{
    // Becomes part of the test's name, so it must be unique and consist of letters, digits and
    // underscores.
    const char *nome;
    std::function<void()> chamada;
    const char *origem;
    const char *descricao;
};

class Errors : public testing::TestWithParam<CasoErro>
{
};

TEST_P(Errors, RaiseNumber13WithSourceAndDescription)
{
    const auto &c = GetParam();
    // An exception of another type is not caught here and fails the test through the framework.
    try {
        c.chamada();
        FAIL() << "no error raised";
    } catch (const Erro &e) {
        EXPECT_EQ(e.numero(), 13);
        EXPECT_EQ(e.origem(), QString::fromLatin1(c.origem));
        EXPECT_EQ(e.descricao(), QString::fromLatin1(c.descricao));
    }
}

// The descriptions are compared exactly, including "Invalid base" in one function and "Invalid
// Base" in another. The first entries also fix the order of checks: digit 16 in base 16 is a digit
// error, while digit 3 in base 7, which would fit, reports the base.
const CasoErro kErros[] = {
    { "digit_equal_to_base_checked_before_base", [] { ConvertDigit(16, 16); }, "ConvertDigit",
        "Invalid digit for base" },
    { "unknown_base", [] { ConvertDigit(3, 7); }, "ConvertDigit", "Unknown base" },
    { "lower_case_hex", [] { DeconvertDigit(QStringLiteral("b"), 16); }, "DeconvertDigit",
        "Invalid digit for base" },
    { "letter_in_base_10", [] { DeconvertDigit(QStringLiteral("A"), 10); }, "DeconvertDigit",
        "Invalid character" },
    { "digit_8_in_octal", [] { DeconvertDigit(QStringLiteral("8"), 8); }, "DeconvertDigit",
        "Invalid digit for base" },
    { "base60_without_colon", [] { DeconvertDigit(QStringLiteral("123"), 60); }, "DeconvertDigit",
        "Invalid digit for base" },
    { "base60_value_60", [] { DeconvertDigit(QStringLiteral("60:"), 60); }, "DeconvertDigit",
        "Invalid digit for base" },
    { "deconvert_unknown_base", [] { DeconvertDigit(QStringLiteral("1"), 5); }, "DeconvertDigit",
        "Unknown base" },
    { "not_numeric",
        [] {
            double t = 0;
            ConvertDec2Base(QStringLiteral("abc"), 16, -1, t, 0);
        },
        "ConvertDec2Base", "Number must be decimal" },
    { "base_below_2",
        [] {
            double t = 0;
            ConvertDec2Base(5, 1, -1, t, 0);
        },
        "ConvertDec2Base", "Invalid base" },
    { "base2dec_base_below_2", [] { ConvertBase2Dec(QStringLiteral("1"), 1); }, "ConvertBase2Dec",
        "Invalid Base" },
    { "sign_after_digits", [] { ConvertBase2Dec(QStringLiteral("5-"), 10); }, "ConvertBase2Dec",
        "Invalid negation" },
    { "sign_after_point", [] { ConvertBase2Dec(QStringLiteral(".-5"), 10); }, "ConvertBase2Dec",
        "Invalid negation" },
    { "two_points", [] { ConvertBase2Dec(QStringLiteral("1.2.3"), 10); }, "ConvertBase2Dec",
        "More than one decimal point" },
    { "convert_base_not_decimal",
        [] {
            double t = 0;
            ConvertBase(QStringLiteral("x"), 10, 16, -1, t, 0);
        },
        "ConvertBase", "Not a decimal number" },
};

INSTANTIATE_TEST_SUITE_P(Bases, Errors, testing::ValuesIn(kErros),
    [](const auto &p) { return std::string(p.param.nome); });

// Worked values: 1A.8 in base 16 is 16 + 10 + 8/16 = 26.5, and 3725 in base 60 is 1 x 3600 + 2 x
// 60 + 5, written as two figures and a colon per digit. A group of 4 pads FF to 00FF, and two
// minus signs cancel out.
TEST(Bases, ConversionsBothWays)
{
    EXPECT_DOUBLE_EQ(ConvertBase2Dec(QStringLiteral("-1A.8"), 16), -26.5);
    EXPECT_EQ(dec2Base(26.5, 16), QStringLiteral("1A.8"));
    EXPECT_EQ(dec2Base(3725, 60), QStringLiteral("01:02:05:"));
    EXPECT_DOUBLE_EQ(ConvertBase2Dec(QStringLiteral("01:02:05:"), 60), 3725);
    EXPECT_EQ(dec2Base(255, 16, -1, 4), QStringLiteral("00FF"));
    EXPECT_EQ(dec2Base(-10, 2), QStringLiteral("-1010"));
    EXPECT_EQ(dec2Base(0, 16), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(ConvertBase2Dec(QStringLiteral("--5"), 10), 5);
    EXPECT_DOUBLE_EQ(ConvertBase2Dec(QStringLiteral("777"), 8), 511);
}

// A digit count taken from logarithms can fall one short at exact powers: in doubles, ln 1000 / ln
// 10 comes out just below 3. A number below 1 has no whole digits and counts 0.
TEST(Bases, ExactPowersOfTheBaseHaveAllTheirDigits)
{
    EXPECT_EQ(dec2Base(1000, 10), QStringLiteral("1000"));
    EXPECT_EQ(dec2Base(4096, 16), QStringLiteral("1000"));
    EXPECT_EQ(dec2Base(1e15, 10), QStringLiteral("1000000000000000"));
    EXPECT_EQ(DigitCount(1000, 0, 10), 4);
    EXPECT_EQ(DigitCount(0.5, 0, 10), 0);
}

// A limit is a maximum and not a width: 0.1 with three digits stays "0.1". With limit 0 the point
// disappears too.
TEST(Bases, FractionDigitsStopAtTheLimit)
{
    double tolerancia = -1e-27;
    EXPECT_EQ(ConvertDec2Base(0.1, 10, 3, tolerancia, 0), QStringLiteral("0.1"));
    EXPECT_GT(tolerancia, 0) << "tolerance is replaced by its absolute value";
    // A fraction that never ends in this base still terminates.
    EXPECT_FALSE(dec2Base(1.0 / 3.0, 10).isEmpty());
    EXPECT_EQ(dec2Base(1.0 / 3.0, 10, 3), QStringLiteral("0.333"));
    EXPECT_EQ(dec2Base(2.5, 10, 0), QStringLiteral("2"));
}

// Pairs change places but keep their inner order: 12 D6 87 becomes 87 D6 12. An odd length gets a
// leading zero first, so FFF is read as 0F FF.
TEST(Bases, InverterParesHex)
{
    EXPECT_EQ(InverterParesHex(QStringLiteral("12D687")), QStringLiteral("87D612"));
    EXPECT_EQ(InverterParesHex(QStringLiteral("FFF")), QStringLiteral("FF0F"));
    EXPECT_EQ(InverterParesHex(QStringLiteral("A")), QStringLiteral("0A"));
    EXPECT_EQ(InverterParesHex(QString()), QString());
}

// The decimal text goes through hex and back: 1234567 is 12D687, reversed 87D612, which is
// 8902162. The argument is rewritten in place, hence the fresh copy for each case.
TEST(Bases, InverterBytesCartao)
{
    const std::pair<const char *, const char *> casos[] = {
        { "1234567", "8902162" },
        { "4095", "65295" },
        { "255", "255" },
        { "0", "0" },
        // Seven bytes: hex 100000000000FF reversed passes 10^15 and is written
        // in exponent form; 10000000000000 reversed is 16.
        { "4503599627370751", "7.17761190612173E+16" },
        { "4503599627370496", "16" },
    };
    for (const auto &[entrada, esperado] : casos) {
        QString cartao = QString::fromLatin1(entrada);
        EXPECT_TRUE(InverterBytesCartao(cartao)) << entrada;
        EXPECT_EQ(cartao, QString::fromLatin1(esperado)) << entrada;
    }
    QString invalido = QStringLiteral("12AB");
    EXPECT_FALSE(InverterBytesCartao(invalido));
    EXPECT_EQ(invalido, QStringLiteral("12AB")) << "a failed reversal keeps the text";
}

// Outer spaces go first, then leading zeros; later zeros stay. A text of zeros alone becomes
// empty, not "0", and the rest need not be numeric.
TEST(Bases, RetirarZerosEsquerda)
{
    EXPECT_EQ(RetirarZerosEsquerda(QStringLiteral(" 000120 ")), QStringLiteral("120"));
    EXPECT_EQ(RetirarZerosEsquerda(QStringLiteral("000")), QString());
    EXPECT_EQ(RetirarZerosEsquerda(QString()), QString());
    EXPECT_EQ(RetirarZerosEsquerda(QStringLiteral("0A0")), QStringLiteral("A0"));
}

// Fifteen significant digits are kept. From 1e15 upwards the text changes to exponent form, so
// 999999999999999 is the last whole number written out in full.
TEST(Bases, TextoDeDouble)
{
    EXPECT_EQ(TextoDeDouble(999999999999999), QStringLiteral("999999999999999"));
    EXPECT_EQ(TextoDeDouble(1e15), QStringLiteral("1E+15"));
    EXPECT_EQ(TextoDeDouble(123456789012345678.0), QStringLiteral("1.23456789012346E+17"));
    EXPECT_EQ(TextoDeDouble(-26.5), QStringLiteral("-26.5"));
}

} // namespace
