#include <CBlocoDes.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Cifrel::CBlocoDes;

TEST(CBlocoDes, HexDigitsBecomeBitsInTextOrder)
{
    const std::string bits = CBlocoDes::HexParaBits("0123456789ABCDEF");
    ASSERT_EQ(bits.size(), 64u);
    EXPECT_EQ(bits.substr(0, 4), "0000");
    EXPECT_EQ(bits.substr(4, 4), "0001");
    EXPECT_EQ(bits.substr(40, 4), "1010");
    EXPECT_EQ(bits.substr(60, 4), "1111");
    EXPECT_EQ(CBlocoDes::BitsParaHex(bits), "0123456789ABCDEF");
}

TEST(CBlocoDes, NonDigitsAddNoBits)
{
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

TEST(CBlocoDes, ShortBitStringsAreRefused)
{
    CBlocoDes des("", "");
    EXPECT_THROW(
        des.CarregarBloco(std::string(60, '0'), std::string(64, '0')), std::invalid_argument);
}

} // namespace
