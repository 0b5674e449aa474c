// The frame decoder's cost per received byte: on random bytes, and on crafted
// input where every 13 bytes hold a header with a valid checksum that claims
// the largest body, whose check then fails. The crafted input must not cost
// much more than noise: CraftedToRandom reports the ratio of the two times
// (the goal is 2 or less).
#include <ZarvoFrame.h>

#include <benchmark/benchmark.h>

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

void CraftedToRandom(benchmark::State &state)
{
    const auto a = aleatorio(), f = forjado();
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

} // namespace

BENCHMARK(Random)->Unit(benchmark::kMillisecond);
BENCHMARK(Crafted)->Unit(benchmark::kMillisecond);
BENCHMARK(CraftedToRandom)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
