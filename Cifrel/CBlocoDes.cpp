#include "CBlocoDes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Cifrel {

namespace {

// FIPS 46-3 tables, 1-based bit positions.
constexpr int kIP[64] = { 58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46,
    38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35,
    27, 19, 11, 3, 61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7 };

constexpr int kIPInversa[64] = { 40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31, 38,
    6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29, 36, 4, 44, 12, 52, 20, 60, 28, 35, 3,
    43, 11, 51, 19, 59, 27, 34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9, 49, 17, 57, 25 };

constexpr int kExpansao[48]
    = { 32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 14, 15, 16, 17, 16, 17,
          18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1 };

constexpr int kP[32] = { 16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10, 2, 8, 24, 14,
    32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25 };

constexpr int kPC1[56] = { 57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18, 10, 2, 59, 51, 43,
    35, 27, 19, 11, 3, 60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22, 14, 6,
    61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4 };

constexpr int kPC2[48] = { 14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10, 23, 19, 12, 4, 26, 8, 16, 7,
    27, 20, 13, 2, 41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42,
    50, 36, 29, 32 };

// Cumulative left rotations of C0 and D0 for rounds 1 to 16.
constexpr int kDeslocamentoAcumulado[16]
    = { 1, 2, 4, 6, 8, 10, 12, 14, 15, 17, 19, 21, 23, 25, 27, 28 };

constexpr int kSBoxes[8][4][16] = {
    { { 14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7 },
        { 0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8 },
        { 4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0 },
        { 15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13 } },
    { { 15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10 },
        { 3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5 },
        { 0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15 },
        { 13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9 } },
    { { 10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8 },
        { 13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1 },
        { 13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7 },
        { 1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12 } },
    { { 7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15 },
        { 13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9 },
        { 10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4 },
        { 3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14 } },
    { { 2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9 },
        { 14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6 },
        { 4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14 },
        { 11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3 } },
    { { 12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11 },
        { 10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8 },
        { 9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6 },
        { 4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13 } },
    { { 4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1 },
        { 13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6 },
        { 1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2 },
        { 6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12 } },
    { { 13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7 },
        { 1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2 },
        { 7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8 },
        { 2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11 } },
};

template<std::size_t N> std::string permutar(const std::string &bits, const int (&tabela)[N])
{
    std::string saida(N, '0');
    for (std::size_t i = 0; i < N; ++i)
        saida[i] = bits.at(static_cast<std::size_t>(tabela[i] - 1));
    return saida;
}

std::string ouExclusivo(const std::string &a, const std::string &b)
{
    std::string saida(a.size(), '0');
    for (std::size_t i = 0; i < a.size(); ++i)
        saida[i] = a[i] == b.at(i) ? '0' : '1';
    return saida;
}

std::string rotacionar(const std::string &metade, int passos)
{
    const auto n = static_cast<std::size_t>(passos) % metade.size();
    return metade.substr(n) + metade.substr(0, n);
}

int linhaSBox(char b1, char b6)
{
    if (b1 == '0' && b6 == '0')
        return 0;
    if (b1 == '0' && b6 == '1')
        return 1;
    if (b1 == '1' && b6 == '0')
        return 2;
    return 3;
}

std::string quatroBits(int valor)
{
    std::string saida(4, '0');
    for (int i = 0; i < 4; ++i)
        saida[static_cast<std::size_t>(i)] = (valor >> (3 - i)) & 1 ? '1' : '0';
    return saida;
}

// The table's bits (1-based, counted from the highest of largura bits) of
// entrada, the first one the highest of the result.
template<std::size_t N>
std::uint64_t permutarNumero(std::uint64_t entrada, int largura, const int (&tabela)[N])
{
    std::uint64_t saida = 0;
    for (const int posicao : tabela)
        saida = (saida << 1) | ((entrada >> (largura - posicao)) & 1u);
    return saida;
}

std::uint32_t rotacionar28(std::uint32_t metade, int passos)
{
    passos %= 28;
    if (passos == 0)
        return metade;
    return ((metade << passos) | (metade >> (28 - passos))) & 0x0FFFFFFFu;
}

std::uint64_t desNumerico(std::uint64_t bloco, std::uint64_t chave, bool cifrar)
{
    const std::uint64_t escolhida = permutarNumero(chave, 64, kPC1);
    const auto c0 = static_cast<std::uint32_t>(escolhida >> 28);
    const auto d0 = static_cast<std::uint32_t>(escolhida & 0x0FFFFFFFu);
    std::array<std::uint64_t, 16> subchaves {};
    for (std::size_t n = 0; n < 16; ++n) {
        const std::uint64_t cd = (std::uint64_t(rotacionar28(c0, kDeslocamentoAcumulado[n])) << 28)
            | rotacionar28(d0, kDeslocamentoAcumulado[n]);
        subchaves[n] = permutarNumero(cd, 56, kPC2);
    }

    const std::uint64_t inicial = permutarNumero(bloco, 64, kIP);
    auto esquerda = static_cast<std::uint32_t>(inicial >> 32);
    auto direita = static_cast<std::uint32_t>(inicial);
    for (int passo = 0; passo < 16; ++passo) {
        const std::size_t rodada = cifrar ? std::size_t(passo) : std::size_t(15 - passo);
        const std::uint64_t misturada = permutarNumero(direita, 32, kExpansao) ^ subchaves[rodada];
        std::uint32_t juntos = 0;
        for (int caixa = 0; caixa < 8; ++caixa) {
            const auto grupo = static_cast<unsigned>((misturada >> (42 - 6 * caixa)) & 0x3Fu);
            const unsigned linha = ((grupo >> 4) & 2u) | (grupo & 1u);
            const unsigned coluna = (grupo >> 1) & 0xFu;
            juntos = (juntos << 4) | std::uint32_t(kSBoxes[caixa][linha][coluna]);
        }
        const auto novaEsquerda
            = esquerda ^ static_cast<std::uint32_t>(permutarNumero(juntos, 32, kP));
        if (passo < 15) {
            esquerda = direita;
            direita = novaEsquerda;
        } else {
            esquerda = novaEsquerda;
        }
    }
    return permutarNumero((std::uint64_t(esquerda) << 32) | direita, 64, kIPInversa);
}

// The trace is a side channel for diagnostics; a failed write must never
// disturb the computation, so return values are deliberately not checked.
void escrever(const std::string &texto)
{
    std::fwrite(texto.data(), 1, texto.size(), stdout);
}

void fimDeLinha()
{
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void rotulo(const std::string &texto)
{
    fimDeLinha();
    escrever(texto);
}

void despejo(const std::string &bits)
{
    fimDeLinha();
    escrever(bits);
    fimDeLinha();
}

} // namespace

bool rastroLigado()
{
    const char *valor = std::getenv("CIFREL_TRACE");
    return valor && *valor && std::strcmp(valor, "0") != 0;
}

CBlocoDes::CBlocoDes(const char *chave1, const char *chave2)
{
    std::strncpy(m_chave1.data(), chave1, m_chave1.size() - 1);
    std::strncpy(m_chave2.data(), chave2, m_chave2.size() - 1);
}

CBlocoDes::~CBlocoDes() = default;

std::string CBlocoDes::HexParaBits(const char *hex)
{
    std::string bits;
    for (const char *c = hex; *c; ++c) {
        int valor;
        if (*c >= '0' && *c <= '9')
            valor = *c - '0';
        else if (*c >= 'A' && *c <= 'F')
            valor = *c - 'A' + 10;
        else
            continue;
        bits += quatroBits(valor);
    }
    return bits;
}

std::string CBlocoDes::BitsParaHex(const std::string &bits)
{
    static constexpr char kDigitos[] = "0123456789ABCDEF";
    std::string hex;
    for (std::size_t i = 0; i + 4 <= bits.size(); i += 4) {
        int valor = 0;
        for (std::size_t j = 0; j < 4; ++j)
            valor = valor * 2 + (bits[i + j] == '1' ? 1 : 0);
        hex += kDigitos[valor];
    }
    return hex;
}

void CBlocoDes::CarregarBloco(const std::string &bloco, const std::string &chave)
{
    if (bloco.size() != 64 || chave.size() != 64)
        throw std::invalid_argument("DES block and key must be 64 bits");
    m_bloco = bloco;
    m_bitsChave = chave;
    std::memcpy(m_sbox, kSBoxes, sizeof m_sbox);
}

std::string CBlocoDes::Cifrar()
{
    return executar(Sentido::Cifrar);
}

std::string CBlocoDes::Decifrar()
{
    return executar(Sentido::Decifrar);
}

std::uint64_t CBlocoDes::CifrarBloco(std::uint64_t bloco, std::uint64_t chave)
{
    return desNumerico(bloco, chave, true);
}

std::uint64_t CBlocoDes::DecifrarBloco(std::uint64_t bloco, std::uint64_t chave)
{
    return desNumerico(bloco, chave, false);
}

void CBlocoDes::calcularSubchaves()
{
    const std::string escolhida = permutar(m_bitsChave, kPC1);
    const std::string c0 = escolhida.substr(0, 28);
    const std::string d0 = escolhida.substr(28, 28);
    for (int n = 0; n < 16; ++n) {
        const std::string cd
            = rotacionar(c0, kDeslocamentoAcumulado[n]) + rotacionar(d0, kDeslocamentoAcumulado[n]);
        m_subchaves[static_cast<std::size_t>(n)] = permutar(cd, kPC2);
    }
}

std::string CBlocoDes::funcaoF(const std::string &direita, int rodada) const
{
    const bool rastro = rastroLigado();
    const std::string expandida = permutar(direita, kExpansao);
    const std::string &subchave = m_subchaves[static_cast<std::size_t>(rodada - 1)];
    const std::string misturada = ouExclusivo(expandida, subchave);
    if (rastro) {
        rotulo("Extended Permutation");
        despejo(expandida);
        rotulo("The k" + std::to_string(rodada));
        despejo(subchave);
        rotulo("XOR with k" + std::to_string(rodada));
        despejo(misturada);
    }

    std::string juntos;
    for (int caixa = 0; caixa < 8; ++caixa) {
        const std::string grupo = misturada.substr(static_cast<std::size_t>(caixa) * 6, 6);
        const int linha = linhaSBox(grupo[0], grupo[5]);
        const int coluna = static_cast<int>(std::stoi(grupo.substr(1, 4), nullptr, 2));
        const std::string saida = quatroBits(m_sbox[caixa][linha][coluna]);
        if (rastro) {
            const std::string b = std::to_string(caixa);
            rotulo("Getting S" + b + " value of " + std::to_string(linha) + " "
                + std::to_string(coluna));
            rotulo("S" + b + " Result");
            despejo(saida);
        }
        juntos += saida;
    }
    const std::string permutada = permutar(juntos, kP);
    if (rastro) {
        rotulo("Joined Printed S Results");
        despejo(juntos);
        rotulo("Permutation P32");
        despejo(permutada);
    }
    return permutada;
}

std::string CBlocoDes::executar(Sentido sentido)
{
    const bool rastro = rastroLigado();
    calcularSubchaves();

    std::string bloco = permutar(m_bloco, kIP);
    if (rastro) {
        rotulo("Initial Permutation");
        despejo(bloco);
    }

    for (int passo = 0; passo < 16; ++passo) {
        const int rodada = sentido == Sentido::Cifrar ? passo + 1 : 16 - passo;
        const std::string esquerda = bloco.substr(0, 32);
        const std::string direita = bloco.substr(32, 32);
        const std::string novaEsquerda = ouExclusivo(esquerda, funcaoF(direita, rodada));
        bloco = novaEsquerda + direita;
        if (rastro) {
            rotulo("XOR L and P32 Result");
            despejo(novaEsquerda);
            rotulo("FK" + std::to_string(rodada) + " Result");
            despejo(bloco);
        }
        if (passo < 15) {
            bloco = direita + novaEsquerda;
            if (rastro) {
                rotulo("Switch Result");
                despejo(bloco);
            }
        }
    }

    const std::string saida = permutar(bloco, kIPInversa);
    if (rastro) {
        rotulo("IP Inverse");
        despejo(saida);
    }
    return saida;
}

} // namespace Cifrel
