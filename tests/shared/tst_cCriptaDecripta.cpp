#include <cCriptaDecripta.h>

#include <gtest/gtest.h>

#include <QByteArray>

#include <limits>
#include <set>

namespace {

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
    EXPECT_EQ(cCriptaDecripta().DecriptaXor2B(cifrada), d.linha);
}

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
        const int inicio = static_cast<quint8>(cifrada[0]) * 256 + static_cast<quint8>(cifrada[1]);
        EXPECT_GE(inicio, 1);
        EXPECT_LE(inicio, cCriptaDecripta::LimiteInicio2B);
        vistas.insert(cifrada.left(2));
    }
    EXPECT_GT(vistas.size(), 1u);
}

TEST(cCriptaDecripta, SequenceNeverReachesZeroFromAnyStart)
{
    static_assert(cCriptaDecripta::LimiteInicio2B < cCriptaDecripta::Modulo2B);
    static_assert(cCriptaDecripta::LimiteInicio2B < 65536);
    static_assert(
        static_cast<qint64>(cCriptaDecripta::Modulo2B - 1) * cCriptaDecripta::Multiplicador2B
        <= std::numeric_limits<qint32>::max());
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
    EXPECT_EQ(c.DecriptaXor2B(QByteArray("\x00\x07", 2)), QByteArray());
}

} // namespace
