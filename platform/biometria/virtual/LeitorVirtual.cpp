/*
 * Generates synthetic fingerprint templates from finger ids and compares, merges and draws them.
 * The flow starts from a seeded generator that gives each finger its base minutiae; a capture
 * disturbs them and packs them into bytes. Scoring, merging and drawing start again from those
 * bytes, and go through one check that decides how many minutiae may be read. No state is kept
 * between calls, so equal arguments give equal results. The jitter of a capture and the tolerances
 * of the matcher belong together and must change together.
 */
#include "LeitorVirtual.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace leitor_virtual {

namespace {

constexpr std::uint8_t kMarca = 'P';
constexpr std::uint8_t kVersao = 1;
constexpr std::size_t kCabecalho = 4;
constexpr std::size_t kBytesMinucia = 4;
// Each capture moves a position by at most 2 and a direction by at most 4, so two captures of one
// minutia differ by at most 4 and 8: exactly these tolerances. More jitter in Capturar without
// wider tolerances would make true pairs fail.
constexpr int kToleranciaPosicao = 4;
constexpr int kToleranciaDirecao = 8;

// splitmix64: the same finger and sample give the same numbers on every
// machine.
class Sorteio
{
public:
    explicit Sorteio(std::uint64_t semente)
        : m_estado(semente)
    { }
    std::uint64_t proximo()
    {
        std::uint64_t z = (m_estado += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included: entre(-2, 2) takes the remainder by 5, 0 to 4, and shifts it to -2
    // to 2. maior must not be below menor.
    int entre(int menor, int maior)
    {
        return menor + static_cast<int>(proximo() % static_cast<std::uint64_t>(maior - menor + 1));
    }

private:
    std::uint64_t m_estado;
};

struct Minucia
{
    int x;
    int y;
    int direcao;
    int tipo;
};

// A size of 100 bytes holds (100 - 4) / 4 = 24 minutiae; from 164 bytes on the cap of 40 applies.
std::size_t capacidade(std::size_t tamanho)
{
    return tamanho < kCabecalho
        ? 0
        : std::min<std::size_t>(MaximoMinucias, (tamanho - kCabecalho) / kBytesMinucia);
}

std::vector<Minucia> minuciasDoDedo(std::uint32_t dedo)
{
    Sorteio s(0x50524D00ull ^ (static_cast<std::uint64_t>(dedo) << 20));
    std::vector<Minucia> m(MaximoMinucias);
    // The braces evaluate the draws from left to right, so their order is part of what defines a
    // finger; another order would change every template.
    for (Minucia &p : m)
        p = { s.entre(8, 247), s.entre(8, 247), s.entre(0, 255), s.entre(1, 2) };
    return m;
}

int limitar(int v)
{
    return std::clamp(v, 0, 255);
}

// How many minutiae are read: never past the template's bytes.
std::size_t contagem(const std::uint8_t *t, std::size_t n)
{
    if (!t || n < kCabecalho || t[0] != kMarca || t[2] != kVersao)
        return 0;
    // The count byte is capped by the real size and by 40, which also keeps Pontuar inside its
    // array of used flags.
    return std::min<std::size_t>(t[3], capacidade(n));
}

bool parceiros(const std::uint8_t *p, const std::uint8_t *q)
{
    if (std::abs(p[0] - q[0]) > kToleranciaPosicao || std::abs(p[1] - q[1]) > kToleranciaPosicao)
        return false;
    // Directions wrap at 256: 252 and 3 differ by 249, but the short way round is 7, which is
    // within tolerance.
    const int d = std::abs(p[2] - q[2]);
    return std::min(d, 256 - d) <= kToleranciaDirecao && p[3] == q[3];
}

std::vector<std::uint8_t> montar(const std::vector<Minucia> &m, int qualidade, std::size_t tamanho)
{
    std::vector<std::uint8_t> t(tamanho, 0);
    const std::size_t n = std::min(m.size(), capacidade(tamanho));
    if (tamanho < kCabecalho)
        return t;
    t[0] = kMarca;
    t[1] = static_cast<std::uint8_t>(qualidade);
    t[2] = kVersao;
    t[3] = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t *p = &t[kCabecalho + i * kBytesMinucia];
        p[0] = static_cast<std::uint8_t>(m[i].x);
        p[1] = static_cast<std::uint8_t>(m[i].y);
        p[2] = static_cast<std::uint8_t>(m[i].direcao);
        p[3] = static_cast<std::uint8_t>(m[i].tipo);
    }
    return t;
}

} // namespace

std::vector<std::uint8_t> Capturar(std::uint32_t dedo, std::uint32_t amostra, std::size_t tamanho)
{
    std::vector<Minucia> m = minuciasDoDedo(dedo);
    if (amostra == 0)
        return montar(m, 100, tamanho);
    Sorteio s((static_cast<std::uint64_t>(dedo) << 32) ^ (amostra * 0x2545F4914F6CDD1Dull));
    for (Minucia &p : m) {
        p.x = limitar(p.x + s.entre(-2, 2));
        p.y = limitar(p.y + s.entre(-2, 2));
        // Adding 256 first keeps the remainder from being negative: direction 1 moved by -4
        // becomes 253. Positions are clamped instead, as they do not wrap.
        p.direcao = (p.direcao + s.entre(-4, 4) + 256) % 256;
    }
    // Between none and two slots are replaced by random minutiae, so the count stays the same;
    // both draws may hit the same slot.
    const int trocadas = s.entre(0, 2);
    for (int i = 0; i < trocadas; ++i) {
        const auto alvo = static_cast<std::size_t>(s.entre(0, MaximoMinucias - 1));
        m[alvo] = { s.entre(8, 247), s.entre(8, 247), s.entre(0, 255), s.entre(1, 2) };
    }
    return montar(m, s.entre(60, 100), tamanho);
}

int Pontuar(const std::uint8_t *a, std::size_t na, const std::uint8_t *b, std::size_t nb)
{
    const std::size_t ca = contagem(a, na);
    const std::size_t cb = contagem(b, nb);
    if (ca == 0 || cb == 0)
        return 0;
    // Each minutia of b serves one partner only. The first free one is taken, not the nearest.
    std::array<bool, MaximoMinucias> usada {};
    std::size_t pares = 0;
    for (std::size_t i = 0; i < ca; ++i) {
        const std::uint8_t *p = a + kCabecalho + i * kBytesMinucia;
        for (std::size_t j = 0; j < cb; ++j) {
            if (!usada[j] && parceiros(p, b + kCabecalho + j * kBytesMinucia)) {
                usada[j] = true;
                ++pares;
                break;
            }
        }
    }
    // Dividing by the larger set keeps a short template from scoring high: 30 pairs between 40 and
    // 35 minutiae give 3000 / 40 = 75.
    return static_cast<int>(pares * 100 / std::max(ca, cb));
}

int Limiar(int nivelSeguranca)
{
    // Level 1 needs 45, level 5 needs 65 and level 9 needs 85.
    return 40 + 5 * std::clamp(nivelSeguranca, 1, 9);
}

std::optional<std::vector<std::uint8_t>> Fundir(const std::vector<std::uint8_t> &a,
    const std::vector<std::uint8_t> &b, const std::vector<std::uint8_t> &c)
{
    const int limiar = Limiar(5);
    if (Pontuar(a.data(), a.size(), b.data(), b.size()) < limiar
        || Pontuar(a.data(), a.size(), c.data(), c.size()) < limiar
        || Pontuar(b.data(), b.size(), c.data(), c.size()) < limiar)
        return std::nullopt;
    auto parceiro = [](const std::uint8_t *p, const std::vector<std::uint8_t> &t) {
        const std::size_t n = contagem(t.data(), t.size());
        for (std::size_t j = 0; j < n; ++j)
            if (parceiros(p, &t[kCabecalho + j * kBytesMinucia]))
                return &t[kCabecalho + j * kBytesMinucia];
        return static_cast<const std::uint8_t *>(nullptr);
    };
    std::vector<Minucia> m;
    const std::size_t n = contagem(a.data(), a.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t *p = &a[kCabecalho + i * kBytesMinucia];
        const std::uint8_t *q = parceiro(p, b);
        const std::uint8_t *r = parceiro(p, c);
        // Only positions are averaged. A direction is taken from the first capture, since a plain
        // mean fails at the wrap: 254 and 2 would give 128.
        if (q && r)
            m.push_back({ (p[0] + q[0] + r[0]) / 3, (p[1] + q[1] + r[1]) / 3, p[2], p[3] });
    }
    // Reading byte 1 needs no size check here: a template too short for its header scores 0 and
    // was turned away above.
    const int qualidade = std::min({ a[1], b[1], c[1] });
    return montar(m, qualidade, a.size());
}

std::vector<std::uint8_t> Imagem(
    const std::uint8_t *modelo, std::size_t tamanho, int largura, int altura)
{
    std::vector<std::uint8_t> img(static_cast<std::size_t>(std::max(largura, 0))
            * static_cast<std::size_t>(std::max(altura, 0)),
        255);
    if (img.empty())
        return img;
    const std::size_t n = contagem(modelo, tamanho);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t *p = modelo + kCabecalho + i * kBytesMinucia;
        // Positions are scaled from 0..255 to the picture: 200 at a width of 128 falls on column
        // 100. Each minutia becomes a 3 x 3 black square, cut at the borders.
        const int cx = p[0] * largura / 256;
        const int cy = p[1] * altura / 256;
        for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, altura - 1); ++y)
            for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, largura - 1); ++x)
                img[static_cast<std::size_t>(y) * static_cast<std::size_t>(largura)
                    + static_cast<std::size_t>(x)]
                    = 0;
    }
    return img;
}

} // namespace leitor_virtual
