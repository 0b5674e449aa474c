#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Cifrel {

// Single-DES on one 64-bit block, held as a string of "0"/"1" characters so
// that every stage can be written to the trace exactly as it is computed.
class CBlocoDes
{
public:
    CBlocoDes(const char *chave1, const char *chave2);
    virtual ~CBlocoDes();

    CBlocoDes(const CBlocoDes &) = delete;
    CBlocoDes &operator=(const CBlocoDes &) = delete;

    const char *chave1() const { return m_chave1.data(); }
    const char *chave2() const { return m_chave2.data(); }

    // Characters that are not "0"-"9" or "A"-"F" add no bits.
    static std::string HexParaBits(const char *hex);
    static std::string BitsParaHex(const std::string &bits);

    void CarregarBloco(const std::string &bloco, const std::string &chave);
    std::string Cifrar();
    std::string Decifrar();

    // The same cipher with the block and the key as 64-bit numbers, the
    // text's first bit the highest: no text is made along the way, so no
    // trace either. What the library runs when no trace is asked for.
    static std::uint64_t CifrarBloco(std::uint64_t bloco, std::uint64_t chave);
    static std::uint64_t DecifrarBloco(std::uint64_t bloco, std::uint64_t chave);

private:
    enum class Sentido { Cifrar, Decifrar };

    std::string executar(Sentido sentido);
    void calcularSubchaves();
    std::string funcaoF(const std::string &direita, int rodada) const;

    std::array<char, 64> m_chave1 {};
    std::array<char, 64> m_chave2 {};
    std::string m_bloco;
    std::string m_bitsChave;
    std::array<std::string, 16> m_subchaves;
    int m_sbox[8][4][16] {};
};

// The trace goes to standard output only when CIFREL_TRACE is set to a value
// other than "0": it holds subkeys and plain text.
bool rastroLigado();

} // namespace Cifrel
