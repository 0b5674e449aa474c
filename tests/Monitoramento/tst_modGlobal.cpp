/*
 * Checks the byte encoders against worked values, then the wait that keeps events running, then
 * the fingerprint objects. The encoders are pure conversions, apart from the one that pads its
 * caller's text, and several are tested together with their inverse. The fingerprint tests use
 * objects shared by the whole process, so the order of starting, failing and reading matters
 * there.
 */
#include "comum/modGlobal.h"

#include <biometria/NBioBSP.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

namespace {

using namespace modGlobal;

// Takes ints so that values above 0x7F can be written in the braces without a cast each; the cast
// here keeps the low byte.
QByteArray bytes(std::initializer_list<int> valores)
{
    QByteArray b;
    for (const int v : valores)
        b.append(static_cast<char>(v));
    return b;
}

TEST(Encoders, HexToBytes)
{
    EXPECT_EQ(HexParaTexto(QStringLiteral("414243")), QByteArray("ABC"));
    EXPECT_EQ(HexParaTexto(QString()), QByteArray());
    EXPECT_EQ(HexParaTexto(QStringLiteral("41F")), bytes({ 0x41, 0x0F }))
        << "odd final digit alone";
    EXPECT_EQ(HexParaTexto(QStringLiteral("ff")), bytes({ 0xFF }));
    EXPECT_THROW(HexParaTexto(QStringLiteral("4G")), std::invalid_argument);
    // Each byte gets one added after decoding: 00 becomes 01 and 98 becomes 99. FF has no
    // successor in a byte and throws.
    EXPECT_EQ(HexParaTextoMaisUm(QStringLiteral("0098")), bytes({ 0x01, 0x99 }));
    EXPECT_THROW(HexParaTextoMaisUm(QStringLiteral("FF")), std::invalid_argument);
}

TEST(Encoders, PlusOneUserNumbers)
{
    QString par = QStringLiteral("123456");
    // The digits are filled with zeros to eight bytes, 00 five times and then 12 34 56. Adding one
    // to each gives 01 five times, 13 35 57, and three zero bytes close the eleven.
    EXPECT_EQ(HexParaBytesMaisUm(par), bytes({ 1, 1, 1, 1, 1, 0x13, 0x35, 0x57, 0, 0, 0 }));
    QString impar = QStringLiteral("12345");
    EXPECT_EQ(HexParaBytesMaisUm(impar), bytes({ 1, 1, 1, 1, 1, 0x02, 0x24, 0x46, 0, 0, 0 }));
    EXPECT_EQ(impar, QStringLiteral("012345")) << "the caller's text is made even";
    QString longo = QStringLiteral("112233445566778899");
    // Eighteen digits make nine bytes, which are not cut to eight; with the three closing zeros
    // that is twelve.
    EXPECT_EQ(HexParaBytesMaisUm(longo).size(), 12);

    EXPECT_EQ(TextoParaHexMenosUm(bytes({ 1, 1, 1, 1, 1, 0x13, 0x35, 0x57 })),
        QStringLiteral("0000000000123456"));
    // Taking one from a zero byte wraps round to FF instead of failing, unlike the addition above,
    // which throws at FF.
    EXPECT_EQ(TextoParaHexMenosUm(bytes({ 0, 1, 1, 1, 1, 1, 1, 1 })).left(2), QStringLiteral("FF"));
    EXPECT_THROW(TextoParaHexMenosUm(bytes({ 1, 2, 3 })), std::invalid_argument);
    QString ida = QStringLiteral("0000987654321012");
    // The encoder returns eleven bytes and the text comes back with sixteen digits, so the three
    // closing zeros are not decoded.
    EXPECT_EQ(TextoParaHexMenosUm(HexParaBytesMaisUm(ida)), ida);
}

TEST(Encoders, ClockBytes)
{
    const QDateTime natal(QDate(2024, 12, 25), QTime(14, 3, 7));
    // With 96 each pair of decimal digits becomes one packed byte, so 25 is 0x25. With 0 the same
    // numbers are plain binary: 20 is 0x14, 24 is 0x18 and 25 is 0x19.
    EXPECT_EQ(DataHoraParaBytes(96, natal), bytes({ 0x20, 0x24, 0x12, 0x25, 0x14, 0x03, 0x07, 0 }));
    EXPECT_EQ(DataHoraParaBytes(0, natal), bytes({ 0x14, 0x18, 0x0C, 0x19, 0x0E, 0x03, 0x07, 0 }));
    const QDateTime doisMilCinco(QDate(2005, 1, 2), QTime(0, 0, 0));
    EXPECT_EQ(DataHoraParaBytes(96, doisMilCinco).left(2), bytes({ 0x20, 0x05 }));
}

TEST(Encoders, DisplayLine2Alignment)
{
    // The line is 16 columns wide. Centring 8 characters puts (16 - 8) / 2 = 4 blanks before them,
    // and 7 characters also get 4, as 4.5 is rounded down. Right alignment gives "abc" 13 blanks;
    // 18 characters are neither padded nor cut. Alignment 0 yields no value.
    const struct
    {
        int alinhamento;
        const char *linha;
        std::optional<QString> esperado;
    } casos[] = {
        { 1, "Bem-vindo", QStringLiteral("Bem-vindo") },
        { 2, "12345678", QStringLiteral("    12345678") },
        { 2, "1234567", QStringLiteral("    1234567") },
        { 3, "abc", QStringLiteral("             abc") },
        { 3, "0123456789ABCDEFGH", QStringLiteral("0123456789ABCDEFGH") },
        { 0, "abc", std::nullopt },
    };
    for (const auto &c : casos) {
        MensagemDisplay m;
        m.Linha2 = QString::fromLatin1(c.linha);
        m.AlinhamentoL2 = c.alinhamento;
        EXPECT_EQ(AlinharLinha2(m), c.esperado) << c.alinhamento << " " << c.linha;
    }
}

TEST(Encoders, RemoverZerosEsquerda)
{
    EXPECT_EQ(RemoverZerosEsquerda(QStringLiteral("0000000000123456")), QStringLiteral("123456"));
    // One zero is kept when nothing else is left, and an empty text also becomes "0"; blanks are
    // not zeros and stay.
    EXPECT_EQ(RemoverZerosEsquerda(QStringLiteral("000")), QStringLiteral("0"));
    EXPECT_EQ(RemoverZerosEsquerda(QString()), QStringLiteral("0"));
    EXPECT_EQ(RemoverZerosEsquerda(QStringLiteral("   ")), QStringLiteral("   "));
}

TEST(Encoders, PackedDecimal)
{
    EXPECT_EQ(DecimalParaBCD(1234, 4), bytes({ 0x12, 0x34 }));
    EXPECT_EQ(DecimalParaBCD(123456, 4), bytes({ 0x12, 0x34 })) << "digits from the left";
    // Five digits make 01234, and a further zero fills the first byte, giving 00 12 34.
    // FormatarBCD drops the leading digit instead and gives 12 34.
    EXPECT_EQ(DecimalParaBCD(1234, 5), bytes({ 0x00, 0x12, 0x34 }));
    EXPECT_EQ(DecimalParaBCD(7, 2), bytes({ 0x07 }));
    EXPECT_EQ(DecimalParaBCD(QStringLiteral("1234567890123456"), 16),
        bytes({ 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56 }));
    EXPECT_EQ(FormatarBCD(1234, 4), bytes({ 0x12, 0x34 }));
    EXPECT_EQ(FormatarBCD(1234, 5), bytes({ 0x12, 0x34 })) << "leading digit of 01234 dropped";
    EXPECT_EQ(FormatarBCD(0, 2), bytes({ 0x00 }));
}

TEST(Wait, WindowEventsRunDuringTheWait)
{
    int argc = 1;
    char nome[] = "tst";
    char *argv[] = { nome, nullptr };
    // Timers need an application object, which keeps a reference to argc; argc and argv are
    // therefore declared first and outlive it.
    QCoreApplication app(argc, argv);
    bool disparou = false;
    QTimer::singleShot(5, [&] { disparou = true; });
    Aguardar(60);
    EXPECT_TRUE(disparou);
    // No check follows these two: the test only needs them to return.
    Aguardar(0);
    Aguardar(-5);
}

TEST(FingerprintSdk, EachStartReplacesTheObjectsAndAFailureKeepsThem)
{
    ASSERT_TRUE(InicializarNBioBSP());
    auto *primeiro = ObjetoFPData();
    ASSERT_NE(primeiro, nullptr);
    ASSERT_TRUE(InicializarNBioBSP());
    EXPECT_NE(ObjetoNBioBSP(), nullptr);

    // Taken after the second start, because each successful start replaces the objects; the first
    // pointer is not used again.
    auto *atual = ObjetoFPData();
    qputenv("PORTARIS_BIOMETRIA", "nenhum");
    QString erro;
    EXPECT_FALSE(InicializarNBioBSP(&erro));
    // Unset before the checks, so that the tests that follow find the SDK available again.
    qunsetenv("PORTARIS_BIOMETRIA");
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(ObjetoFPData(), atual);
}

TEST(FingerprintSdk, TemplateTypesConvertBothWays)
{
    using platform::biometria::FPData;
    FPData dados;
    QByteArray modelo(400, '\0');
    for (int i = 0; i < modelo.size(); ++i)
        modelo[i] = static_cast<char>(i * 7);
    // A type 6 template of 400 bytes is exported as type 7, which is 4 bytes longer, and then
    // taken back; the bytes must come back unchanged.
    dados.Import(true, 0, 1, 6, 400, modelo);
    dados.Export(dados.FIR(), 7);
    ASSERT_EQ(dados.ErrorCode(), 0);
    const QByteArray tipo7 = dados.Dados(0, 0);
    EXPECT_EQ(tipo7.size(), 404);
    dados.Import(true, 0, 1, 7, 404, tipo7);
    dados.Export(dados.FIR(), 6);
    EXPECT_EQ(dados.Dados(0, 0), modelo);

    // The length is right, 400 + 4, but the four bytes were put at the end and the data does not
    // have the type 7 form, so length alone is not enough.
    dados.Import(true, 0, 1, 7, 404, modelo + "abcd");
    EXPECT_NE(dados.ErrorCode(), 0) << "a type-400 template is not a type-404 one";
    EXPECT_FALSE(dados.ErrorDescription().isEmpty());
}

} // namespace
