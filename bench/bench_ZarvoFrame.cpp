// The frame decoder's cost per received byte: on random bytes, and on crafted
// inputs: every 13 bytes a header with a valid checksum that claims the
// largest body, whose check then fails; overlapping valid headers every 6
// bytes; a sync pair and a frame type every 3 bytes. No crafted input may
// cost much more than noise: the ...ToRandom benchmarks report each one's
// time over random input's (the goal is 2 or less for every one).
#include <ZarvoFrame.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <random>

namespace {

constexpr std::size_t kInput = 1 << 20;
constexpr std::size_t kPiece = 1460; // one TCP segment's payload

std::vector<std::uint8_t> aleatorio()
{
    std::mt19937 gerador(19);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> v(kInput);
    for (auto &b : v)
        b = static_cast<std::uint8_t>(byte(gerador));
    return v;
}

// Headers back to back, each claiming kMaxPayload bytes: before the body
// could be checked in constant time, every one made the decoder read and
// checksum 128 KiB again.
std::vector<std::uint8_t> forjado()
{
    zarvo::Frame f { zarvo::FrameType::Reply, 1, 200, 0, 0,
        std::vector<std::uint8_t>(zarvo::kMaxPayload, 0) };
    const std::vector<std::uint8_t> inteiro = zarvo::encodeFrame(f);
    const std::vector<std::uint8_t> cabecalho(
        inteiro.begin(), inteiro.begin() + zarvo::kHeaderSize);
    std::vector<std::uint8_t> v;
    v.reserve(kInput);
    while (v.size() + cabecalho.size() <= kInput)
        v.insert(v.end(), cabecalho.begin(), cabecalho.end());
    v.resize(kInput, 0x5A);
    return v;
}

// A header with a valid checksum starting every 6 bytes, each claiming a body
// of more than 64 KiB: each header's packet and sequence bytes are the next
// one's sync pair, its size the next one's type and terminal, its checksum
// the next one's command and the sync byte after that. Every header passes
// its check and waits for its body, whose check then fails.
std::vector<std::uint8_t> cabecalhosSobrepostos()
{
    std::vector<std::uint8_t> v { zarvo::kSync0, zarvo::kSync1,
        static_cast<std::uint8_t>(zarvo::FrameType::Command), 0, 0, 0 };
    v.reserve(kInput + 16);
    while (v.size() < kInput) {
        // v ends with the 6 first bytes of a header (sync, type, terminal,
        // command); its packet and sequence are the next sync pair, the
        // first byte of its size the next type.
        const std::size_t h = v.size() - 6;
        v.insert(v.end(),
            { zarvo::kSync0, zarvo::kSync1, static_cast<std::uint8_t>(zarvo::FrameType::Command), 0,
                0, 0, 0 });
        bool achado = false;
        for (unsigned meio = 0; meio < 65536 && !achado; ++meio) {
            v[h + 9] = static_cast<std::uint8_t>(meio >> 8);
            v[h + 10] = static_cast<std::uint8_t>(meio & 0xFF);
            const std::uint16_t crc = zarvo::crc16Ccitt(v.data() + h, 11);
            if ((crc & 0xFF) == zarvo::kSync0) {
                v[h + 11] = static_cast<std::uint8_t>(crc >> 8);
                v[h + 12] = zarvo::kSync0;
                achado = true;
            }
        }
        if (!achado)
            std::abort();
        // The next header's command is this one's checksum's high byte,
        // already in place; its packet byte is the sync byte just written.
        v.resize(h + 12);
    }
    v.resize(kInput);
    return v;
}

// A sync pair and a known frame type every 3 bytes: every position is a
// candidate whose header checksum must be computed, and fails.
std::vector<std::uint8_t> sincroniasDensas()
{
    std::vector<std::uint8_t> v;
    v.reserve(kInput);
    while (v.size() + 3 <= kInput)
        v.insert(v.end(),
            { zarvo::kSync0, zarvo::kSync1, static_cast<std::uint8_t>(zarvo::FrameType::Command) });
    v.resize(kInput, zarvo::kSync0);
    return v;
}

std::size_t decodificar(const std::vector<std::uint8_t> &entrada)
{
    zarvo::FrameDecoder decoder;
    std::size_t quadros = 0;
    for (std::size_t i = 0; i < entrada.size(); i += kPiece) {
        decoder.feed(entrada.data() + i, std::min(kPiece, entrada.size() - i));
        while (decoder.next())
            ++quadros;
    }
    return quadros;
}

void medir(benchmark::State &state, const std::vector<std::uint8_t> &entrada)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decodificar(entrada));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * entrada.size()));
}

void Random(benchmark::State &state)
{
    medir(state, aleatorio());
}

void Crafted(benchmark::State &state)
{
    medir(state, forjado());
}

// The thread's processor time: on a shared machine the wall clock also
// counts the time other processes ran.
double segundosDeProcessador()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void OverlappingHeaders(benchmark::State &state)
{
    medir(state, cabecalhosSobrepostos());
}

void DenseSyncPairs(benchmark::State &state)
{
    medir(state, sincroniasDensas());
}

// Each crafted input's processor time over random input's, measured in turns
// within one run.
void razaoSobreAleatorio(benchmark::State &state, const std::vector<std::uint8_t> &f)
{
    const auto a = aleatorio();
    double tempoAleatorio = 0, tempoForjado = 0;
    for (auto _ : state) {
        const double t0 = segundosDeProcessador();
        benchmark::DoNotOptimize(decodificar(a));
        const double t1 = segundosDeProcessador();
        benchmark::DoNotOptimize(decodificar(f));
        tempoAleatorio += t1 - t0;
        tempoForjado += segundosDeProcessador() - t1;
    }
    state.counters["ratio"] = tempoForjado / tempoAleatorio;
}

void CraftedToRandom(benchmark::State &state)
{
    razaoSobreAleatorio(state, forjado());
}

void OverlappingHeadersToRandom(benchmark::State &state)
{
    razaoSobreAleatorio(state, cabecalhosSobrepostos());
}

void DenseSyncPairsToRandom(benchmark::State &state)
{
    razaoSobreAleatorio(state, sincroniasDensas());
}

} // namespace

BENCHMARK(Random)->Unit(benchmark::kMillisecond);
BENCHMARK(Crafted)->Unit(benchmark::kMillisecond);
BENCHMARK(OverlappingHeaders)->Unit(benchmark::kMillisecond);
BENCHMARK(DenseSyncPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(CraftedToRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(OverlappingHeadersToRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(DenseSyncPairsToRandom)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
