/*
 * Checks CCifrel, which turns text into ANSI codes in hex, passes them to the cipher library in
 * blocks of 16 digits and joins the results; deciphering goes the same way back. The real library
 * proves the stored format and the round trip. A fixture library that fails on chosen blocks, and
 * a path that does not exist, prove what callers see on errors. The last tests cover LerGuardado,
 * which decides whether a stored value is cipher text, plain text or cannot be decided.
 */
#include "../CaminhoConstruido.h"
#include <CCifrel.h>
#include <Cifrel.h>

#include <gtest/gtest.h>

#include <QString>

namespace {

// The keys every installation has used; stored values depend on them.
const QString kChave1 = QStringLiteral("9E1A7C0F3B86D2E5");
const QString kChave2 = QStringLiteral("F0569E2F2C6AD51E");

// Every call builds a new object, so enciphering and deciphering in one test share no state beyond
// the keys.
CCifrel cifrel()
{
    return CCifrel(kChave1, kChave2);
}

// Enciphers one block by calling the library directly, as a reference for what CCifrel must
// produce. The input has to be 16 hex digits.
std::string blocoDireto(const char *hex)
{
    // The library fills 16 characters and the string is built with that length, so no terminating
    // NUL is needed.
    char saida[16];
    EXPECT_EQ(EncriptaTexto(hex, "9E1A7C0F3B86D2E5", "F0569E2F2C6AD51E", saida), 0);
    return std::string(saida, 16);
}

struct Volta
{
    // Becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char *nome;
    QString texto;
};

class RoundTrip : public testing::TestWithParam<Volta>
{
};

TEST_P(RoundTrip, DecipherGivesBackWhatWasEnciphered)
{
    const QString &texto = GetParam().texto;
    QString erro;
    const QString cifrado = cifrel().CriptText(texto, &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    // Every started group of eight characters costs 16 digits: nine characters give (9 + 7) / 8 =
    // 2 blocks, so 32 digits.
    EXPECT_EQ(cifrado.size(), 16 * ((texto.size() + 7) / 8));
    // Upper case matters because TemFormaCifrada does not recognise lower-case digits as cipher
    // text.
    EXPECT_EQ(cifrado, cifrado.toUpper());
    EXPECT_EQ(cifrel().DecriptText(cifrado), texto);
}

// The lengths 1, 7, 8, 9 and 16 lie around the block limits, where padding is added or left out.
// Blanks at the ends have to survive, since they may belong to a password.
const Volta kVoltas[] = {
    { "one_char", QStringLiteral("a") },
    { "seven_chars", QStringLiteral("sa12345") },
    { "eight_chars", QStringLiteral("admin123") },
    { "nine_chars", QStringLiteral("Portaris9") },
    { "blanks_at_the_ends", QStringLiteral("  pwd  ") },
    { "sql_server_name", QStringLiteral("SERVIDOR\\SQLEXPRESS") },
    { "accented_latin", QStringLiteral("Conceição-ñ") },
    { "cp1252_only_characters", QString::fromUtf8("€ “quoted” — Œ") },
    // Digits "50" then "0A" would have lost a real character to the old
    // unaligned removal of "00".
    { "pair_boundary_P_newline", QStringLiteral("P\nP") },
    { "pair_boundary_high_zero", QStringLiteral("p\x01p\x10") },
    { "sixteen_chars", QStringLiteral("0123456789ABCDEF") },
};

INSTANTIATE_TEST_SUITE_P(Texts, RoundTrip, testing::ValuesIn(kVoltas),
    [](const auto &p) { return std::string(p.param.nome); });

TEST(CCifrel, EmptyOrBlankTextGivesEmptyWithoutTheLibrary)
{
    // A missing library would report an error if it were called.
    CCifrel semBiblioteca(kChave1, kChave2, QStringLiteral("/nonexistent/libCifrel.so"));
    // A text of nothing but blanks is treated as empty, although blanks around other characters
    // are kept, as the round trip shows.
    for (const QString &texto :
        { QString(), QString(), QStringLiteral(" "), QStringLiteral("     ") }) {
        QString erro;
        EXPECT_EQ(semBiblioteca.CriptText(texto, &erro), QString());
        EXPECT_EQ(semBiblioteca.DecriptText(texto, &erro), QString());
        EXPECT_TRUE(erro.isEmpty());
    }
}

TEST(CCifrel, StoredFormatIsBlockwiseHexOfAnsiCodes)
{
    // "ABC" is enciphered from the hex block 4142430000000000.
    EXPECT_EQ(
        cifrel().CriptText(QStringLiteral("ABC")).toStdString(), blocoDireto("4142430000000000"));
    // Nine characters: the second block is one character and fourteen zeros.
    EXPECT_EQ(cifrel().CriptText(QStringLiteral("ABCDEFGHI")).toStdString(),
        blocoDireto("4142434445464748") + blocoDireto("4900000000000000"));
    // "~" is stored as the code of a line feed, accents by their ANSI code.
    EXPECT_EQ(
        cifrel().CriptText(QStringLiteral("~")).toStdString(), blocoDireto("0A00000000000000"));
    EXPECT_EQ(
        cifrel().CriptText(QStringLiteral("ç")).toStdString(), blocoDireto("E700000000000000"));
    // string2hex gives two digits for each character and adds no padding; filling up the block
    // happens later.
    EXPECT_EQ(CCifrel::string2hex(QStringLiteral("a~Z")), QStringLiteral("610A5A"));
}

TEST(CCifrel, TildeComesBackAsLineFeed)
{
    // A tilde and a real line feed are both stored as 0A, so deciphering cannot tell them apart
    // and gives the line feed. Code that compares a deciphered text with what was typed must allow
    // for this.
    const QString cifrado = cifrel().CriptText(QStringLiteral("a~b"));
    EXPECT_EQ(cifrel().DecriptText(cifrado), QStringLiteral("a\nb"));
}

TEST(CCifrel, ShortLastCipherBlockIsPaddedWithZeros)
{
    const QString cifrado = cifrel().CriptText(QStringLiteral("senha"));
    // Ten of the 16 digits remain; six zeros make the block whole again, which is what the
    // comparison adds by hand.
    const QString curto = cifrado.left(10);
    EXPECT_EQ(cifrel().DecriptText(curto), cifrel().DecriptText(curto + QStringLiteral("000000")));
}

TEST(CCifrel, FailureOnAnyBlockGivesEmptyNotPartial)
{
    CCifrel falha(kChave1, kChave2, portaris::teste::CaminhoConstruido(CIFREL_FALHA_PATH));
    // The fixture library passes blocks through and fails on a block starting with "X".
    EXPECT_EQ(falha.CriptText(QStringLiteral("abcdefgh")), QStringLiteral("6162636465666768"));
    // Three blocks, with the failing one in the middle: the good first block must not be returned,
    // and the third must not hide the error.
    EXPECT_EQ(falha.CriptText(QStringLiteral("abcdefghXbcdefghijklmnop")), QString());
    EXPECT_EQ(falha.DecriptText(QStringLiteral("6162636465666768")), QStringLiteral("abcdefgh"));
    // The second block starts with 58 and fails; the last four digits would be a short third
    // block.
    EXPECT_EQ(falha.DecriptText(QStringLiteral("616263646566676858626364656667686162")), QString());
}

TEST(CCifrel, MissingLibraryIsReportedToTheCaller)
{
    CCifrel semBiblioteca(kChave1, kChave2, QStringLiteral("/nonexistent/libCifrel.so"));
    QString erro;
    EXPECT_EQ(semBiblioteca.CriptText(QStringLiteral("admin"), &erro), QString());
    EXPECT_TRUE(erro.contains(QStringLiteral("/nonexistent/libCifrel.so"))) << erro.toStdString();
    // Cleared so that the message of the first call cannot satisfy the check on the second.
    erro.clear();
    EXPECT_EQ(semBiblioteca.DecriptText(QStringLiteral("0123456789ABCDEF"), &erro), QString());
    EXPECT_FALSE(erro.isEmpty());
}

TEST(CCifrel, LoadsTheLibraryByNameNextToTheProgram)
{
    // The default constructor argument is the bare library name.
    QString erro;
    EXPECT_FALSE(cifrel().CriptText(QStringLiteral("x"), &erro).isEmpty());
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    CCifrel porNome(kChave1, kChave2, QStringLiteral("libCifrel.so"));
    EXPECT_EQ(porNome.CriptText(QStringLiteral("x")), cifrel().CriptText(QStringLiteral("x")));
}

TEST(CCifrel, HexToStringRejectsNonHexPairs)
{
    bool ok = true;
    // The pair 41 is valid, yet nothing of it is returned: one bad pair empties the whole result.
    EXPECT_EQ(CCifrel::HexToString(QStringLiteral("41G2"), &ok), QString());
    EXPECT_FALSE(ok);
    // A last digit without a partner is read on its own, so "4" becomes the character with code 4
    // and ok stays true.
    EXPECT_EQ(CCifrel::HexToString(QStringLiteral("414"), &ok), QStringLiteral("A\x04"));
    EXPECT_TRUE(ok);
}

// A stored value counts as cipher text only when it deciphers to printable
// text that enciphers back to itself: a plain password or server name of
// the same shape is read as it is, never deciphered into garbage.
TEST(CCifrel, StoredValueIsCipherTextOnlyWhenItRoundTrips)
{
    const CCifrel c = cifrel();
    const QString portaris = c.CriptText(QStringLiteral("Portaris"));
    // Deciphers to "sa" + line feed + "x". It still counts as cipher text, because the line feed
    // enciphers to the same 0A as the tilde.
    const QString comTil = c.CriptText(QStringLiteral("sa~x"));
    struct Caso
    {
        const char *nome;
        QString guardado;
        CCifrel::ValorGuardado::Forma forma;
        QString texto;
    };
    using F = CCifrel::ValorGuardado;
    // Some plain rows fail on shape (lower case, 15 digits, other characters); the two all-hex
    // ones have the right shape and fail when deciphered and enciphered again. Plain values must
    // come back unchanged.
    for (const Caso &caso :
        {
            Caso { "enciphered", portaris, F::Cifrado, QStringLiteral("Portaris") },
            Caso { "enciphered with a tilde", comTil, F::Cifrado, QStringLiteral("sa\nx") },
            Caso { "plain of the same shape", QStringLiteral("0123456789ABCDEF"), F::Claro,
                QStringLiteral("0123456789ABCDEF") },
            Caso { "plain of two blocks' shape", QStringLiteral("FFFFFFFFFFFFFFFF0000000000000000"),
                F::Claro, QStringLiteral("FFFFFFFFFFFFFFFF0000000000000000") },
            Caso { "cipher text in lower case", portaris.toLower(), F::Claro, portaris.toLower() },
            Caso { "plain text", QStringLiteral("SERVIDOR\\SQL"), F::Claro,
                QStringLiteral("SERVIDOR\\SQL") },
            Caso { "one digit short", portaris.left(15), F::Claro, portaris.left(15) },
            Caso { "empty", QString(), F::Claro, QString() },
        }) {
        const CCifrel::ValorGuardado lido = c.LerGuardado(caso.guardado);
        EXPECT_EQ(lido.forma, caso.forma) << caso.nome;
        EXPECT_EQ(lido.texto, caso.texto) << caso.nome;
    }
    // This looks at the shape alone: the same value is plain text for LerGuardado above.
    EXPECT_TRUE(CCifrel::TemFormaCifrada(QStringLiteral("0123456789ABCDEF")));
    EXPECT_FALSE(CCifrel::TemFormaCifrada(QStringLiteral("0123456789abcdef")));
}

TEST(CCifrel, StoredValueIsUndecidedWhenTheCipherFails)
{
    // The fixture library is the identity, failing on a block starting "X".
    CCifrel falha(kChave1, kChave2, portaris::teste::CaminhoConstruido(CIFREL_FALHA_PATH));
    const CCifrel::ValorGuardado lido = falha.LerGuardado(QStringLiteral("5862636465666768"));
    EXPECT_EQ(lido.forma, CCifrel::ValorGuardado::Indeterminado);
    // The stored value is handed back untouched, so the caller can keep it instead of overwriting
    // it with an empty text.
    EXPECT_EQ(lido.texto, QStringLiteral("5862636465666768"));
    EXPECT_FALSE(lido.erro.isEmpty());
    const CCifrel::ValorGuardado ok = falha.LerGuardado(QStringLiteral("6162636465666768"));
    EXPECT_EQ(ok.forma, CCifrel::ValorGuardado::Cifrado);
    EXPECT_EQ(ok.texto, QStringLiteral("abcdefgh"));
    CCifrel semBiblioteca(kChave1, kChave2, QStringLiteral("/nonexistent/libCifrel.so"));
    // The shape fits, so the cipher would have to decide, and without the library it cannot.
    EXPECT_EQ(semBiblioteca.LerGuardado(QStringLiteral("6162636465666768")).forma,
        CCifrel::ValorGuardado::Indeterminado);
}

} // namespace
