// Card numbers compare as numbers.

#include "ChaveCartao.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ChaveCartao, ACardTextIsTheNumberItStandsFor)
{
    const struct
    {
        const char *texto;
        // No value means the text is refused, which differs from "0", the number that an empty
        // text and "000" both give.
        std::optional<const char *> numero;
    } casos[] = {
        { "12", "12" }, { "0012", "12" }, { "  0012 ", "12" }, { "1200", "1200" }, { "0", "0" },
        { "000", "0" }, { "", "0" },
        { "1234567890123456", "1234567890123456" }, // exact at 16 digits
        { "00001234567890123456", "1234567890123456" }, { "12a", std::nullopt },
        { "-12", std::nullopt }, { "1 2", std::nullopt },
        { "\xd9\xa1\xd9\xa2", std::nullopt }, // digits of another script
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const auto numero = ChaveCartao::Numero(QString::fromUtf8(c.texto));
        // Checked first and fatally, because the comparison below dereferences c.numero, which is
        // empty for a refused text.
        ASSERT_EQ(numero.has_value(), c.numero.has_value());
        if (numero) {
            EXPECT_EQ(*numero, QString::fromUtf8(*c.numero));
        }
    }
}

TEST(ChaveCartao, APastedTextCountsByItsLeadingDigits)
{
    // Unlike Numero, nothing is refused or trimmed here: "0012ab34" stops at the "a" and gives
    // "12", while the space in " 12" ends the run before any digit, giving "0".
    const std::pair<const char *, const char *> casos[] = {
        { "0012", "12" },
        { "0012ab34", "12" },
        { "ab12", "0" },
        { "", "0" },
        { " 12", "0" },
        { "0000", "0" },
    };
    for (const auto &[texto, numero] : casos)
        EXPECT_EQ(ChaveCartao::NumeroDosDigitosIniciais(QString::fromUtf8(texto)),
            QString::fromUtf8(numero))
            << texto;
}

TEST(ChaveCartao, AColumnIsComparedWithoutLeadingZerosOnBothSides)
{
    // Stripping both sides lets a stored "0012" match a bound "12"; "000" and "0" both shrink to
    // an empty text and still match.
    EXPECT_EQ(ChaveCartao::Igual(QStringLiteral("Zarvos.CartaoMaster")),
        QStringLiteral("ltrim(Zarvos.CartaoMaster, '0') = ltrim(?, '0')"));
    EXPECT_EQ(ChaveCartao::Igual(QStringLiteral("CodigoDeBarras"), QStringLiteral("?NumeroCartao")),
        QStringLiteral("ltrim(CodigoDeBarras, '0') = ltrim(?NumeroCartao, '0')"));
}

} // namespace
