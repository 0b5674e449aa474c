#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The virtual readers' fingerprints. A finger id gives a fixed set of
// minutiae (position, direction, kind); each capture of that finger moves
// every minutia a little, loses one or two and finds as many spurious ones,
// so that two captures of one finger are never the same bytes and only a
// matcher tells them apart from another finger's.
//
// A template of any size holds the same block:
//   byte 0       'P'
//   byte 1       quality, 60 to 100
//   byte 2       1, the block's version (never 3: a Bio Light row is split by
//                the monitor when the third byte of its first template is 3)
//   byte 3       n, the number of minutiae (at most 40)
//   4 + 4i ...   minutia i: x, y (0 to 255), direction (0 to 255, a turn),
//                kind (1 ending, 2 bifurcation)
//   the rest     zero
// Sizes: 400 bytes (Nitgen), 498 (LC registration and capture templates),
// 256 (LM).
namespace leitor_virtual {

inline constexpr std::size_t TamanhoNitgen = 400;
inline constexpr std::size_t TamanhoLC = 498;
inline constexpr std::size_t TamanhoLM = 256;
inline constexpr int MaximoMinucias = 40;
// The header of the Nitgen 404-byte form: "NB", 7, 0, then the 400 bytes.
inline constexpr std::uint8_t CabecalhoNitgen404[4] = { 'N', 'B', 7, 0 };

// One capture of the finger: sample 0 is the finger itself, every other
// sample a capture with its own small differences. Sizes below 164 bytes
// hold fewer minutiae.
std::vector<std::uint8_t> Capturar(std::uint32_t dedo, std::uint32_t amostra, std::size_t tamanho);

// How well two templates agree, 0 to 100: the share of minutiae of the larger
// set that find a partner in the other one within a few points of position
// and direction. 0 when either is not a template of this form.
int Pontuar(const std::uint8_t *a, std::size_t na, const std::uint8_t *b, std::size_t nb);

// The score a match needs at a security level (1 lowest to 9 highest; other
// values are taken as the nearest of those).
int Limiar(int nivelSeguranca);

// The registration template of three captures: the minutiae of the first
// that both others confirm, each at the mean of the three positions. Empty
// when the three do not agree at the middle security level.
std::optional<std::vector<std::uint8_t>> Fundir(const std::vector<std::uint8_t> &a,
    const std::vector<std::uint8_t> &b, const std::vector<std::uint8_t> &c);

// A grey picture of a template's minutiae, largura x altura bytes (0 black,
// 255 white), row by row.
std::vector<std::uint8_t> Imagem(
    const std::uint8_t *modelo, std::size_t tamanho, int largura, int altura);

} // namespace leitor_virtual
