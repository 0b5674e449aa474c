/*
 * Checks how raw bytes and hexadecimal strings become text through the ANSI code page. Hexadecimal
 * input is converted only if its first 256 pairs are all valid; otherwise it comes back unchanged.
 */
#include <Client/contexto/modGlobal.h>

#include <gtest/gtest.h>

using namespace modGlobal;

namespace {

TEST(ModGlobal, BytesToTextThroughTheAnsiCodePage)
{
    EXPECT_EQ(BytesParaTexto(QByteArray("\x80\xE7", 2)), QStringLiteral("€ç"));
}

TEST(ModGlobal, HexToTextTakesExactlyOneTemplate)
{
    QString hex512;
    // Pair i encodes byte i, so each character's position is its byte value.
    for (int i = 0; i < 256; ++i)
        hex512 += QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0'));
    const QString texto = HexParaTexto(hex512);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(texto.at(0x41), QLatin1Char('A'));
    EXPECT_EQ(texto.at(0x80), QChar(0x20AC));
    EXPECT_EQ(HexParaTexto(hex512.left(510)), hex512.left(510));
    // Digits after the 512th are ignored.
    EXPECT_EQ(HexParaTexto(hex512 + QString(88, QLatin1Char('F'))), texto);
    EXPECT_EQ(HexParaTexto(hex512.left(511)), hex512.left(511))
        << "255 pairs and a lone digit are fewer than 256 pairs";
    QString ruim = hex512;
    ruim[100] = QLatin1Char('G');
    EXPECT_EQ(HexParaTexto(ruim), ruim);
}

} // namespace
