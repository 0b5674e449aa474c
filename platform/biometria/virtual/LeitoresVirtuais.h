#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

// What the virtual readers find on this machine, from the environment.
namespace leitor_virtual {

// PORTARIS_BIOMETRIA names the readers present, separated by commas:
// "nitgen" (the Nitgen library lists one USB reader), "lc" (the LC library
// finds its reader) and "lm" (the LM reader counts as attached). Unset or
// empty: all three. "nenhum": no fingerprint library is installed at all.
inline constexpr auto VariavelLeitores = "PORTARIS_BIOMETRIA";
// PORTARIS_DEDOS names a text file: each line appended to it is the id of
// the next finger laid on a virtual reader (`echo 7 >> file`).
inline constexpr auto VariavelDedos = "PORTARIS_DEDOS";

struct Leitores
{
    bool nenhum = false;
    bool nitgen = true;
    bool lc = true;
    bool lm = true;
};
Leitores LeitoresPresentes();

// The fingers laid on one virtual reader, in order: those a test queued,
// then the lines added to the file of PORTARIS_DEDOS since the last one
// taken. Lines that are not a number are passed over.
class FonteDedos
{
public:
    void Colocar(std::uint32_t dedo) { m_fila.push_back(dedo); }
    std::optional<std::uint32_t> Proximo();
    // Whether a finger is waiting, without taking it.
    bool HaDedo();

private:
    void lerArquivo();

    std::deque<std::uint32_t> m_fila;
    std::string m_arquivo;
    long long m_lido = 0;
};

} // namespace leitor_virtual
