/*
 * Tests the single-block DES engine, which works on strings of '0' and '1' characters. HexParaBits
 * and BitsParaHex translate at the edges, CarregarBloco sets block and key, and Cifrar or Decifrar
 * runs on what was loaded. The string engine is also compared with the functions that work on
 * 64-bit numbers.
 */
#include <CBlocoDes.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using Cifrel::CBlocoDes;

TEST(CBlocoDes, HexDigitsBecomeBitsInTextOrder)
{
    const std::string bits = CBlocoDes::HexParaBits("0123456789ABCDEF");
    ASSERT_EQ(bits.size(), 64u);
    EXPECT_EQ(bits.substr(0, 4), "0000");
    EXPECT_EQ(bits.substr(4, 4), "0001");
    // Digit n fills bits 4n to 4n+3, so the digit A, at index 10, starts at bit 40.
    EXPECT_EQ(bits.substr(40, 4), "1010");
    EXPECT_EQ(bits.substr(60, 4), "1111");
    EXPECT_EQ(CBlocoDes::BitsParaHex(bits), "0123456789ABCDEF");
}

TEST(CBlocoDes, NonDigitsAddNoBits)
{
    // Lower-case a, b and c are skipped like any other non-digit, leaving 13 digits and 52 bits.
    EXPECT_EQ(CBlocoDes::HexParaBits("0123456789abcDEF").size(), 64u - 3 * 4);
    EXPECT_EQ(CBlocoDes::HexParaBits("A-B").size(), 8u);
    EXPECT_EQ(CBlocoDes::HexParaBits(""), "");
}

TEST(CBlocoDes, DecipherUndoesCipherBitForBit)
{
    CBlocoDes des("133457799BBCDFF1", "133457799BBCDFF1");
    const std::string chave = CBlocoDes::HexParaBits(des.chave1());
    for (const char *bloco : { "0000000000000000", "FFFFFFFFFFFFFFFF", "0123456789ABCDEF" }) {
        des.CarregarBloco(CBlocoDes::HexParaBits(bloco), chave);
        const std::string cifrado = des.Cifrar();
        // The cipher's output goes back in as bits, without passing through hex, under the same
        // key.
        des.CarregarBloco(cifrado, chave);
        EXPECT_EQ(CBlocoDes::BitsParaHex(des.Decifrar()), bloco);
    }
}

TEST(CBlocoDes, ParityBitsOfTheKeyAreIgnored)
{
    CBlocoDes des("", "");
    const std::string bloco = CBlocoDes::HexParaBits("0123456789ABCDEF");
    des.CarregarBloco(bloco, CBlocoDes::HexParaBits("133457799BBCDFF1"));
    const std::string a = des.Cifrar();
    // Every eighth bit flipped.
    des.CarregarBloco(bloco, CBlocoDes::HexParaBits("123556789ABDDEF0"));
    EXPECT_EQ(des.Cifrar(), a);
}

// The library deciphers with numbers when no trace is asked for: the same
// bits as the traced engine, both ways, for any block and key.
TEST(CBlocoDes, NumbersGiveTheSameBitsAsTheTracedEngine)
{
    const auto hex = [](std::uint64_t v) {
        // Sixteen digits and the terminator. The format uses upper case because HexParaBits drops
        // lower-case digits.
        char texto[17];
        std::snprintf(texto, sizeof texto, "%016llX", static_cast<unsigned long long>(v));
        return std::string(texto);
    };
    // The fixed seed repeats the same blocks and keys in every run, so a failure can be
    // reproduced.
    std::mt19937_64 gerador(20261215);
    CBlocoDes des("", "");
    for (int i = 0; i < 300; ++i) {
        // The first two rounds force the extremes: a zero block under a key of all ones, then a
        // block of all ones under a random key.
        const std::uint64_t bloco = i == 0 ? 0 : i == 1 ? ~0ull : gerador();
        const std::uint64_t chave = i == 0 ? ~0ull : gerador();
        const std::string bits = CBlocoDes::HexParaBits(hex(bloco).c_str());
        const std::string bitsChave = CBlocoDes::HexParaBits(hex(chave).c_str());
        des.CarregarBloco(bits, bitsChave);
        ASSERT_EQ(hex(CBlocoDes::CifrarBloco(bloco, chave)), CBlocoDes::BitsParaHex(des.Cifrar()))
            << hex(bloco) << " " << hex(chave);
        // Loaded again so that Decifrar starts from the original block, whatever state Cifrar left
        // behind.
        des.CarregarBloco(bits, bitsChave);
        ASSERT_EQ(
            hex(CBlocoDes::DecifrarBloco(bloco, chave)), CBlocoDes::BitsParaHex(des.Decifrar()))
            << hex(bloco) << " " << hex(chave);
    }
}

TEST(CBlocoDes, ShortBitStringsAreRefused)
{
    CBlocoDes des("", "");
    EXPECT_THROW(
        des.CarregarBloco(std::string(60, '0'), std::string(64, '0')), std::invalid_argument);
}

} // namespace
