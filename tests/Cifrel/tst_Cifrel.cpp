/*
 * Tests the library's two-key triple DES calls, which take and give blocks and keys as 16 hex
 * digits. Results are checked against known answers and against OpenSSL, then come the refusal of
 * malformed input and the trace that CIFREL_TRACE switches on. The helpers encripta and decripta
 * wrap the buffer calls for most tests, and capturarSaida collects the trace from standard output.
 * The macro has to stand before the OpenSSL header, or its DES functions would be reported as
 * deprecated.
 */
#define OPENSSL_SUPPRESS_DEPRECATED
#include <Cifrel.h>

#include <gtest/gtest.h>
#include <openssl/des.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

std::string encripta(const std::string &texto, const std::string &k1, const std::string &k2)
{
    // The library writes 16 characters and no terminator, so the string is built with an explicit
    // length. A failing call is recorded by EXPECT and does not stop the helper.
    char saida[17] = {};
    EXPECT_EQ(EncriptaTexto(texto.c_str(), k1.c_str(), k2.c_str(), saida), 0);
    return std::string(saida, 16);
}

std::string decripta(const std::string &texto, const std::string &k1, const std::string &k2)
{
    char saida[17] = {};
    EXPECT_EQ(DecriptaTexto(texto.c_str(), k1.c_str(), k2.c_str(), saida), 0);
    return std::string(saida, 16);
}

// Published single-DES known answers (FIPS 46-3 examples and NIST SP 800-17
// tables). With key1 == key2 the EDE form collapses to one DES operation.
struct RespostaConhecida
{
    const char *nome;
    const char *chave;
    const char *claro;
    const char *cifrado;
};

const RespostaConhecida kRespostasConhecidas[] = {
    { "textbook_example", "133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405" },
    { "all_zero_output", "0E329232EA6D0D73", "8787878787878787", "0000000000000000" },
    { "now_is_t", "0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815" },
    { "variable_plaintext_bit1", "0101010101010101", "8000000000000000", "95F8A5E5DD31D900" },
    { "variable_plaintext_bit64", "0101010101010101", "0000000000000001", "166B40B44ABA4BD6" },
    { "variable_key_bit1", "8001010101010101", "0000000000000000", "95A8D72813DAA94D" },
    { "parity_bits_ignored", "0000000000000000", "0000000000000000", "8CA64DE9C1B123A7" },
    { "all_ones", "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58" },
};

class KnownAnswer : public testing::TestWithParam<RespostaConhecida>
{
};

// Runs each table row both ways through the buffer calls and through the Xp calls, which return
// the text directly.
TEST_P(KnownAnswer, EqualKeysGiveSingleDes)
{
    const auto &c = GetParam();
    EXPECT_EQ(encripta(c.claro, c.chave, c.chave), c.cifrado);
    EXPECT_EQ(decripta(c.cifrado, c.chave, c.chave), c.claro);
    EXPECT_STREQ(EncriptaTextoXp(c.claro, c.chave, c.chave), c.cifrado);
    EXPECT_STREQ(DecriptaTextoXp(c.cifrado, c.chave, c.chave), c.claro);
}

// The row's nome becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fips, KnownAnswer, testing::ValuesIn(kRespostasConhecidas),
    [](const auto &p) { return std::string(p.param.nome); });

std::string paraHex(const DES_cblock &bloco)
{
    // Each step writes two digits and a terminator that the next step overwrites. The last one
    // starts at 14 and ends at index 16, filling the 17 bytes exactly.
    char texto[17];
    for (int i = 0; i < 8; ++i)
        std::snprintf(texto + 2 * i, 3, "%02X", bloco[i]);
    return std::string(texto, 16);
}

void deHex(const std::string &hex, DES_cblock &bloco)
{
    // Byte i comes from the characters 2i and 2i+1, so hex must hold at least 16 digits.
    for (int i = 0; i < 8; ++i)
        bloco[i] = static_cast<unsigned char>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
}

std::string aleatorio(std::mt19937_64 &gerador)
{
    char texto[17];
    std::snprintf(texto, sizeof texto, "%016llX", static_cast<unsigned long long>(gerador()));
    return texto;
}

// Two different keys: compare with OpenSSL's two-key EDE over many random
// blocks and keys, both directions.
TEST(TripleDes, MatchesIndependentImplementation)
{
    std::mt19937_64 gerador(20261213);
    for (int i = 0; i < 200; ++i) {
        const std::string claro = aleatorio(gerador);
        const std::string k1 = aleatorio(gerador);
        const std::string k2 = aleatorio(gerador);
        DES_cblock c1, c2, entrada, esperado;
        deHex(k1, c1);
        deHex(k2, c2);
        deHex(claro, entrada);
        DES_key_schedule ks1, ks2;
        // Random keys seldom have the odd parity DES keys formally carry; the unchecked call
        // accepts them where the checking one would refuse.
        DES_set_key_unchecked(&c1, &ks1);
        DES_set_key_unchecked(&c2, &ks2);
        // The first schedule is passed again as the third, which makes the two-key form: encrypt
        // with k1, decrypt with k2, encrypt with k1.
        DES_ecb3_encrypt(&entrada, &esperado, &ks1, &ks2, &ks1, DES_ENCRYPT);

        const std::string cifrado = encripta(claro, k1, k2);
        ASSERT_EQ(cifrado, paraHex(esperado)) << claro << " " << k1 << " " << k2;
        ASSERT_EQ(decripta(cifrado, k1, k2), claro);
    }
}

TEST(TripleDes, WritesExactlySixteenBytes)
{
    char saida[32];
    // '#' is no hex digit, so a byte left unwritten among the first 16 shows up, and so does a
    // write at the checked places beyond them.
    std::memset(saida, '#', sizeof saida);
    ASSERT_EQ(EncriptaTexto("0123456789ABCDEF", "9E1A7C0F3B86D2E5", "F07B19E3A6C58D21", saida), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isxdigit(saida[i]) && !std::islower(saida[i])) << i;
    // Index 16 is where a terminator would land if the library wrote one.
    EXPECT_EQ(saida[16], '#');
    EXPECT_EQ(saida[31], '#');
}

struct ForaDoContrato
{
    const char *nome;
    const char *texto;
    const char *chave1;
    const char *chave2;
};

// Each row breaks a single rule and keeps the other arguments valid, so a failing test names the
// rule that was not enforced.
const ForaDoContrato kForaDoContrato[] = {
    { "lower_case_digit", "0123456789abcdef", "133457799BBCDFF1", "133457799BBCDFF1" },
    { "short_text", "0123456789ABCDE", "133457799BBCDFF1", "133457799BBCDFF1" },
    { "long_text", "0123456789ABCDEF0", "133457799BBCDFF1", "133457799BBCDFF1" },
    { "empty_text", "", "133457799BBCDFF1", "133457799BBCDFF1" },
    { "non_hex_character", "0123456789ABCDEG", "133457799BBCDFF1", "133457799BBCDFF1" },
    { "short_key1", "0123456789ABCDEF", "133457799BBCDFF", "133457799BBCDFF1" },
    { "bad_key2", "0123456789ABCDEF", "133457799BBCDFF1", "133457799BBCDFF-" },
    { "null_text", nullptr, "133457799BBCDFF1", "133457799BBCDFF1" },
    { "null_key", "0123456789ABCDEF", nullptr, "133457799BBCDFF1" },
};

class OutOfContract : public testing::TestWithParam<ForaDoContrato>
{
};

// Both directions share one marked buffer, so a write by either is caught by the comparison of all
// 17 bytes. The Xp form has no return code and signals refusal with an empty string, not a null
// pointer.
TEST_P(OutOfContract, FailsWithoutTouchingOutput)
{
    const auto &c = GetParam();
    char saida[17];
    std::memset(saida, '#', sizeof saida);
    EXPECT_EQ(EncriptaTexto(c.texto, c.chave1, c.chave2, saida), 1);
    EXPECT_EQ(DecriptaTexto(c.texto, c.chave1, c.chave2, saida), 1);
    EXPECT_EQ(std::string(saida, 17), std::string(17, '#'));
    EXPECT_STREQ(EncriptaTextoXp(c.texto, c.chave1, c.chave2), "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, OutOfContract, testing::ValuesIn(kForaDoContrato),
    [](const auto &p) { return std::string(p.param.nome); });

TEST(TripleDes, NullOutputBufferFails)
{
    // The text and keys are valid, so the null buffer alone must cause the failure.
    EXPECT_EQ(
        EncriptaTexto("0123456789ABCDEF", "133457799BBCDFF1", "133457799BBCDFF1", nullptr), 1);
}

// Captures what the library writes to standard output during fn.
template<typename Fn> std::string capturarSaida(Fn fn)
{
    // Text already waiting in the buffer must go to the real output first, or it would end up in
    // the captured file.
    std::fflush(stdout);
    char nome[] = "/tmp/cifrel-traceXXXXXX";
    const int arquivo = mkstemp(nome);
    EXPECT_GE(arquivo, 0);
    const int original = dup(STDOUT_FILENO);
    // The descriptor itself is redirected, so output is caught without the library having to know
    // of it.
    dup2(arquivo, STDOUT_FILENO);
    fn();
    // Flushed while the file is still in place; otherwise buffered trace text would come out after
    // the restore and be missing from the result.
    std::fflush(stdout);
    dup2(original, STDOUT_FILENO);
    close(original);
    close(arquivo);
    std::ifstream entrada(nome);
    std::stringstream conteudo;
    conteudo << entrada.rdbuf();
    std::remove(nome);
    return conteudo.str();
}

int contarLinhas(const std::string &texto, const std::string &linha)
{
    std::istringstream entrada(texto);
    std::string atual;
    int n = 0;
    // Only whole lines count, so a longer line that merely contains the label adds nothing.
    while (std::getline(entrada, atual))
        n += atual == linha;
    return n;
}

class Trace : public testing::Test
{
protected:
    // The environment belongs to the whole process. Clearing it here, which also happens after a
    // failed ASSERT, keeps the trace from leaking into later tests.
    void TearDown() override { unsetenv("CIFREL_TRACE"); }
};

TEST_F(Trace, SilentUnlessSwitchedOn)
{
    unsetenv("CIFREL_TRACE");
    EXPECT_EQ(
        capturarSaida([] { encripta("0123456789ABCDEF", "133457799BBCDFF1", "0E329232EA6D0D73"); }),
        "");
    // The value "0" must mean off, just like an unset variable.
    setenv("CIFREL_TRACE", "0", 1);
    EXPECT_EQ(
        capturarSaida([] { encripta("0123456789ABCDEF", "133457799BBCDFF1", "0E329232EA6D0D73"); }),
        "");
}

// With or without the trace, the same answers.
TEST_F(Trace, DoesNotChangeTheResult)
{
    struct Caso
    {
        const char *texto, *chave1, *chave2;
    };
    for (const Caso &c : { Caso { "0123456789ABCDEF", "133457799BBCDFF1", "0E329232EA6D0D73" },
             Caso { "6162630000000000", "9E1A7C0F3B86D2E5", "F07B19E3A6C58D21" },
             Caso { "FFFFFFFFFFFFFFFF", "0000000000000000", "FFFFFFFFFFFFFFFF" } }) {
        unsetenv("CIFREL_TRACE");
        const std::string cifrado = encripta(c.texto, c.chave1, c.chave2);
        const std::string decifrado = decripta(c.texto, c.chave1, c.chave2);
        // The switch is turned on between calls in one process, so the library has to notice the
        // change after it has already run.
        setenv("CIFREL_TRACE", "1", 1);
        std::string comRastro, decifradoComRastro;
        // The captured trace is dropped; capturing only keeps it out of the test's output, while
        // the answers leave the lambda by reference.
        capturarSaida([&] {
            comRastro = encripta(c.texto, c.chave1, c.chave2);
            decifradoComRastro = decripta(c.texto, c.chave1, c.chave2);
        });
        EXPECT_EQ(comRastro, cifrado) << c.texto;
        EXPECT_EQ(decifradoComRastro, decifrado) << c.texto;
    }
}

TEST_F(Trace, HasEveryStageOfThreeBlockOperations)
{
    setenv("CIFREL_TRACE", "1", 1);
    const std::string rastro = capturarSaida(
        [] { encripta("0123456789ABCDEF", "133457799BBCDFF1", "0E329232EA6D0D73"); });

    EXPECT_EQ(contarLinhas(rastro, "Initial Permutation"), 3);
    // Three block operations of sixteen rounds give 48 of each round stage, but this label appears
    // only 15 times per operation, hence 45.
    EXPECT_EQ(contarLinhas(rastro, "Switch Result"), 45);
    EXPECT_EQ(contarLinhas(rastro, "IP Inverse"), 3);
    EXPECT_EQ(contarLinhas(rastro, "Extended Permutation"), 48);
    // The round number is part of the label, so the sixteen labels are counted separately and
    // added up: 16 times 3 is 48.
    int rodadas = 0;
    for (int n = 1; n <= 16; ++n)
        rodadas += contarLinhas(rastro, "FK" + std::to_string(n) + " Result");
    EXPECT_EQ(rodadas, 48);
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(contarLinhas(rastro, "S" + std::to_string(b) + " Result"), 48);

    // Stage one of the textbook example: label, bits, empty line between stages.
    EXPECT_EQ(rastro.substr(0, 20), "\nInitial Permutation");
    // The match covers the label, the 48 subkey bits and the empty line after them, so a change in
    // the trace's layout fails here too.
    EXPECT_NE(rastro.find("\nThe k1\n000110110000001011101111111111000111000001110010\n\n"),
        std::string::npos)
        << "first subkey of key 133457799BBCDFF1";
    EXPECT_NE(rastro.find("\nGetting S0 value of "), std::string::npos);
}

TEST_F(Trace, DecipherRunsRoundsDownward)
{
    setenv("CIFREL_TRACE", "1", 1);
    const std::string rastro = capturarSaida(
        [] { decripta("85E813540F0AB405", "133457799BBCDFF1", "133457799BBCDFF1"); });
    // First block operation of a decipher call is D_key1: it starts at K16.
    const auto primeiraSubchave = rastro.find("\nThe k");
    // ASSERT and not EXPECT, because substr below would throw if the position were npos.
    ASSERT_NE(primeiraSubchave, std::string::npos);
    // Nine characters are the newline, the seven of "The k16" and the closing newline. An encipher
    // call would show k1 here instead.
    EXPECT_EQ(rastro.substr(primeiraSubchave, 9), "\nThe k16\n");
}

} // namespace
