/*
 * Encrypts and decrypts one block of 16 hexadecimal digits with two-key triple DES behind four C
 * functions. Each of them goes through triploDes, which checks the text and both keys and then
 * takes one of two routes: 64-bit numbers when the trace is off, a CBlocoDes object working on bit
 * strings when it is on. Both routes follow the same order of passes, so a change to that order
 * belongs in both. An empty optional carries a failure to the two result helpers, which turn it
 * into a return code or an empty text.
 */
#include "Cifrel.h"

#include "CBlocoDes.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace {

using Cifrel::CBlocoDes;

constexpr std::size_t kDigitosBloco = 16;

// Exactly 16 digits "0"-"9"/"A"-"F" followed by the terminating NUL. Anything
// else would give the engine fewer or more than 64 bits.
bool blocoValido(const char *texto)
{
    if (!texto)
        return false;
    // Stops at the first bad character, the NUL included, so a text shorter than 16 digits is not
    // read past its end.
    for (std::size_t i = 0; i < kDigitosBloco; ++i) {
        const char c = texto[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return texto[kDigitosBloco] == '\0';
}

enum class Operacao { Encriptar, Decriptar };

// One DES pass of the traced route. Hex digits go in and hex digits come out, so a result can be
// fed straight to the next pass.
std::string passo(CBlocoDes &des, const std::string &entrada, const char *chave, bool cifrar)
{
    des.CarregarBloco(CBlocoDes::HexParaBits(entrada.c_str()), CBlocoDes::HexParaBits(chave));
    return CBlocoDes::BitsParaHex(cifrar ? des.Cifrar() : des.Decifrar());
}

// A block of 16 digits already checked by blocoValido.
std::uint64_t numeroDoBloco(const char *hex)
{
    std::uint64_t valor = 0;
    for (std::size_t i = 0; i < kDigitosBloco; ++i) {
        const char c = hex[i];
        // Each digit pushes the earlier ones up four bits: "1A" gives 1, then 1 * 16 + 10 = 26.
        // One comparison with '9' is enough because blocoValido has let through only digits and
        // A-F.
        valor = (valor << 4) | std::uint64_t(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return valor;
}

std::string blocoDoNumero(std::uint64_t valor)
{
    static constexpr char kDigitos[] = "0123456789ABCDEF";
    std::string hex(kDigitosBloco, '0');
    // Fills from the last digit backwards, and leading zeros stay in place. The test comes before
    // the decrement, so index 0 is still written although the counter is unsigned.
    for (std::size_t i = kDigitosBloco; i-- > 0; valor >>= 4)
        hex[i] = kDigitos[valor & 0xFu];
    return hex;
}

// Runs the three block operations; empty when the input is outside the contract
// or the computation fails. No exception may cross the C boundary.
std::optional<std::string> triploDes(
    Operacao operacao, const char *texto, const char *chave1, const char *chave2)
{
    if (!blocoValido(texto) || !blocoValido(chave1) || !blocoValido(chave2))
        return std::nullopt;
    // Without a trace the blocks go through as numbers: the settings of every
    // program are deciphered and checked this way at each start.
    if (!Cifrel::rastroLigado()) {
        const std::uint64_t k1 = numeroDoBloco(chave1);
        const std::uint64_t k2 = numeroDoBloco(chave2);
        std::uint64_t valor = numeroDoBloco(texto);
        if (operacao == Operacao::Encriptar) {
            valor = CBlocoDes::CifrarBloco(valor, k1);
            valor = CBlocoDes::DecifrarBloco(valor, k2);
            valor = CBlocoDes::CifrarBloco(valor, k1);
        } else {
            // Takes the passes off in reverse, the outer k1 first. With k1 equal to k2 two
            // neighbouring passes cancel out and plain single DES remains.
            valor = CBlocoDes::DecifrarBloco(valor, k1);
            valor = CBlocoDes::CifrarBloco(valor, k2);
            valor = CBlocoDes::DecifrarBloco(valor, k1);
        }
        return blocoDoNumero(valor);
    }
    try {
        auto des = std::make_unique<CBlocoDes>(chave1, chave2);
        const bool cifrar = operacao == Operacao::Encriptar;
        std::string valor = passo(*des, texto, des->chave1(), cifrar);
        // The middle pass runs the opposite way with the second key.
        valor = passo(*des, valor, des->chave2(), !cifrar);
        valor = passo(*des, valor, des->chave1(), cifrar);
        return valor;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

unsigned char copiarResultado(const std::optional<std::string> &resultado, char *saida)
{
    if (!saida || !resultado || resultado->size() != kDigitosBloco)
        return 1;
    std::memcpy(saida, resultado->data(), kDigitosBloco);
    return 0;
}

const char *resultadoXp(const std::optional<std::string> &resultado)
{
    thread_local char buffer[kDigitosBloco + 1];
    // Emptied first so that a failed call returns "" and not the previous digits. Both Xp
    // functions share this buffer within a thread.
    buffer[0] = '\0';
    if (resultado && resultado->size() == kDigitosBloco) {
        std::memcpy(buffer, resultado->data(), kDigitosBloco);
        buffer[kDigitosBloco] = '\0';
    }
    return buffer;
}

} // namespace

extern "C" {

unsigned char EncriptaTexto(const char *texto, const char *chave1, const char *chave2, char *saida)
{
    return copiarResultado(triploDes(Operacao::Encriptar, texto, chave1, chave2), saida);
}

unsigned char DecriptaTexto(const char *texto, const char *chave1, const char *chave2, char *saida)
{
    return copiarResultado(triploDes(Operacao::Decriptar, texto, chave1, chave2), saida);
}

const char *EncriptaTextoXp(const char *texto, const char *chave1, const char *chave2)
{
    return resultadoXp(triploDes(Operacao::Encriptar, texto, chave1, chave2));
}

const char *DecriptaTextoXp(const char *texto, const char *chave1, const char *chave2)
{
    return resultadoXp(triploDes(Operacao::Decriptar, texto, chave1, chave2));
}
}
