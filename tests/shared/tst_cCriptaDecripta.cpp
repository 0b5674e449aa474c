/*
 * Pins down the scrambling formats: a two-byte form and a one-byte form, each with its start value
 * in front of the text, a mask for sixteen characters, and a hex dump. Because the start value
 * travels with the data, unscrambling needs no other input, and most tests scramble, unscramble
 * and compare. Fixed start values give repeatable bytes, while the calls without one draw their
 * own. The tests of the sequences go through every possible value, since a line of any length
 * depends on them staying in range.
 */
#include <cCriptaDecripta.h>

#include <gtest/gtest.h>

#include <QByteArray>

#include <limits>
#include <set>

namespace {

// Covers NUL and the values above 127, which a text-based or signed treatment of the bytes would
// damage.
QByteArray todosOsBytes()
{
    QByteArray b;
    for (int c = 0; c < 256; ++c)
        b.append(static_cast<char>(c));
    return b;
}

// Lines scrambled with a chosen start value, byte for byte as a file holds
// them: the format must never change, or the files already written become
// unreadable.
struct Dourada
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char *nome;
    QByteArray linha;
    quint16 inicio;
    QByteArray cifrada;
};

class LinhaDourada : public testing::TestWithParam<Dourada>
{
};

TEST_P(LinhaDourada, ScramblesToTheStoredBytesAndBack)
{
    const Dourada &d = GetParam();
    const QByteArray cifrada = cCriptaDecripta::CriptaXor2B(d.linha, d.inicio);
    EXPECT_EQ(cifrada.toHex(), d.cifrada.toHex());
    // A fresh object gets the scrambled bytes alone, which proves that the start value is read
    // from the line itself.
    EXPECT_EQ(cCriptaDecripta().DecriptaXor2B(cifrada), d.linha);
}

// The start value is written high byte first and its low byte masks the first character: with
// start 1 the header is 00 01, and A, 0x41, becomes 0x40. An empty line is the header alone.
INSTANTIATE_TEST_SUITE_P(cCriptaDecripta, LinhaDourada,
    testing::Values(
        Dourada { "ExportLine", QByteArray("010 05/03/24 08:07 0000000000004711 012"), 0x1234,
            QByteArray::fromHex("123404c0758624fac6fbb01589596b9b921f63305b3081cdb8e4d616a9c6abd3"
                                "248e1af7a0d4435a52") },
        // A start value with a low byte of 0 lets its character through
        // unchanged, and a start value below 256 begins the line with NUL.
        Dourada { "LowByteZero", QByteArray("ABC"), 256, QByteArray::fromHex("0100418d7a") },
        Dourada { "LeadingNul", QByteArray("A"), 1, QByteArray::fromHex("000140") },
        Dourada { "EmptyLine", QByteArray(), 0xBEEF, QByteArray::fromHex("beef") }),
    [](const testing::TestParamInfo<Dourada> &p) { return std::string(p.param.nome); });

TEST(cCriptaDecripta, EveryByteComesBackWhateverTheStart)
{
    const cCriptaDecripta c;
    const QByteArray linha = todosOsBytes();
    for (quint16 inicio : { 1, 255, 256, 4711, cCriptaDecripta::LimiteInicio2B }) {
        const QByteArray cifrada = cCriptaDecripta::CriptaXor2B(linha, inicio);
        ASSERT_EQ(cifrada.size(), linha.size() + 2) << inicio;
        EXPECT_EQ(c.DecriptaXor2B(cifrada), linha) << inicio;
    }
    // The random start reads back too, and is drawn afresh each time.
    std::set<QByteArray> vistas;
    for (int i = 0; i < 8; ++i) {
        const QByteArray cifrada = c.CriptaXor2B(linha);
        EXPECT_EQ(c.DecriptaXor2B(cifrada), linha);
        // char may be signed, so both bytes pass through quint8 before the start is put together;
        // otherwise a high byte above 127 would make it negative.
        const int inicio = static_cast<quint8>(cifrada[0]) * 256 + static_cast<quint8>(cifrada[1]);
        EXPECT_GE(inicio, 1);
        EXPECT_LE(inicio, cCriptaDecripta::LimiteInicio2B);
        vistas.insert(cifrada.left(2));
    }
    // Two draws may coincide by chance, so the test asks only that the eight are not all the same.
    EXPECT_GT(vistas.size(), 1u);
}

TEST(cCriptaDecripta, SequenceNeverReachesZeroFromAnyStart)
{
    // These bounds hold the format together: a start value lies below the modulus and fits in two
    // bytes, and the largest product of a step still fits in 32 bits.
    static_assert(cCriptaDecripta::LimiteInicio2B < cCriptaDecripta::Modulo2B);
    static_assert(cCriptaDecripta::LimiteInicio2B < 65536);
    static_assert(
        static_cast<qint64>(cCriptaDecripta::Modulo2B - 1) * cCriptaDecripta::Multiplicador2B
        <= std::numeric_limits<qint32>::max());
    // Every value from 1 to the modulus less one leads back into that same range. Checking a
    // single step for each is therefore enough for sequences of any length.
    for (qint32 v = 1; v < cCriptaDecripta::Modulo2B; ++v) {
        const qint32 p = cCriptaDecripta::Sequencia2B(v);
        ASSERT_GT(p, 0) << v;
        ASSERT_LT(p, cCriptaDecripta::Modulo2B) << v;
    }
}

TEST(cCriptaDecripta, TooShortToUnscrambleIsRefused)
{
    const cCriptaDecripta c;
    EXPECT_THROW((void)c.DecriptaXor2B(QByteArray()), std::invalid_argument);
    EXPECT_THROW((void)c.DecriptaXor2B(QByteArray("\x01", 1)), std::invalid_argument);
    // Two bytes are the shortest valid input: a start value with no text, giving an empty line.
    // The length is passed explicitly because the leading NUL would otherwise end the literal.
    EXPECT_EQ(c.DecriptaXor2B(QByteArray("\x00\x07", 2)), QByteArray());
}

// Goes through every permitted start with all characters from 32 to 126. The scrambled text has to
// stay printable as well, with one start character in front.
TEST(cCriptaDecripta, TheOneByteVariantGivesPrintableTextBack)
{
    cCriptaDecripta c;
    QByteArray imprimiveis;
    for (int b = 32; b <= 126; ++b)
        imprimiveis.append(static_cast<char>(b));
    for (qint16 inicio = 1; inicio <= cCriptaDecripta::LimiteInicio; ++inicio) {
        const QByteArray cifrada = cCriptaDecripta::Cripta(imprimiveis, inicio);
        ASSERT_EQ(cifrada.size(), imprimiveis.size() + 1);
        // The start character is printable and never the blank.
        EXPECT_GT(static_cast<quint8>(cifrada[0]), 32);
        EXPECT_LE(static_cast<quint8>(cifrada[0]), 126);
        for (char b : cifrada.mid(1)) {
            EXPECT_GE(static_cast<quint8>(b), 32);
            EXPECT_LE(static_cast<quint8>(b), 126);
        }
        EXPECT_EQ(c.DecriptaVB(cifrada), imprimiveis) << inicio;
        QByteArray emLugar = cifrada;
        // Decripta works on its argument and also removes the start character, so the buffer ends
        // one byte shorter. DecriptaVB returns the text and leaves its input as it was.
        EXPECT_EQ(c.Decripta(emLugar), 0);
        EXPECT_EQ(emLugar, imprimiveis);
    }
    // Drawn start values unscramble the same way.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(c.DecriptaVB(c.CriptaVB(imprimiveis)), imprimiveis);

    // Only printable input survives: a tab or an accented letter comes back
    // as some other character; a control character scrambles to another.
    const QByteArray estranha("\t\xE9", 2);
    const QByteArray cifrada = cCriptaDecripta::Cripta(estranha, 7);
    EXPECT_LT(static_cast<quint8>(cifrada[1]), 32);
    EXPECT_NE(c.DecriptaVB(cifrada), estranha);

    // The empty text: the start character alone, and back to nothing.
    const QByteArray vazia = c.Cripta(QByteArray());
    ASSERT_EQ(vazia.size(), 1);
    EXPECT_GT(static_cast<quint8>(vazia[0]), 32);
    EXPECT_EQ(c.DecriptaVB(vazia), QByteArray());
    EXPECT_THROW((void)c.DecriptaVB(QByteArray()), std::invalid_argument);
}

// The same argument as for the two-byte sequence, with the tighter bound that each product must
// fit in 16 bits.
TEST(cCriptaDecripta, OneByteSequenceStaysInsideItsWidthAndNeverReachesZero)
{
    for (qint32 v = 1; v < cCriptaDecripta::Modulo; ++v) {
        EXPECT_LE(v * cCriptaDecripta::Multiplicador, std::numeric_limits<qint16>::max());
        const qint16 proximo = cCriptaDecripta::Sequencia(static_cast<qint16>(v));
        EXPECT_GT(proximo, 0);
        EXPECT_LT(proximo, cCriptaDecripta::Modulo);
    }
}

// One function both masks and unmasks: applied twice, it restores the text in place. It takes
// exactly sixteen characters; with 15 or 17 it returns 1 and leaves the buffer untouched.
TEST(cCriptaDecripta, TheSixteenCharacterMaskIsUndoneByItself)
{
    cCriptaDecripta c;
    const QByteArray original("0123456789abcdef");
    QByteArray senha = original;
    EXPECT_EQ(c.CriptoLertsev(senha), 0);
    EXPECT_NE(senha, original);
    EXPECT_EQ(c.CriptoLertsev(senha), 0);
    EXPECT_EQ(senha, original);
    for (const QByteArray &errada :
        { QByteArray("0123456789abcde"), QByteArray("0123456789abcdefg") }) {
        QByteArray t = errada;
        EXPECT_EQ(c.CriptoLertsev(t), 1);
        EXPECT_EQ(t, errada);
    }
}

// A number is dumped as its decimal text, so 42 gives the codes of 4 and 2, 3432. Text yields one
// Latin-1 byte per character, which makes é E9 and not the two bytes of UTF-8. Byte arrays are
// dumped as they are, NUL included, and empty text gives an empty result.
TEST(cCriptaDecripta, HexDumpTwoDigitsPerCharacter)
{
    const struct
    {
        QVariant entrada;
        QString saida;
    } casos[] = {
        { QVariant(QStringLiteral("\n")), QStringLiteral("0A") },
        { QVariant(QString()), QString() },
        { QVariant(QStringLiteral("Aé")), QStringLiteral("41E9") },
        { QVariant(42), QStringLiteral("3432") },
        { QVariant(QByteArray("\x00\xFF", 2)), QStringLiteral("00FF") },
    };
    for (const auto &caso : casos)
        EXPECT_EQ(cCriptaDecripta::Bin2Asc(caso.entrada), caso.saida) << caso.saida.toStdString();
}

} // namespace
