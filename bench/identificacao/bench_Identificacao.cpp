// One-to-many identification over 10,000 templates through the Nitgen layer
// and the virtual library bound by name, against its floors: copying the
// same templates into one array, and a plain loop that scores the probe
// against each with the virtual matcher's own function.

#include <CNitFIR.h>
#include <LeitorVirtual.h>
#include <NitHamsterLib.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace platform::biometria;

namespace {

constexpr int kUsuarios = 10000;

// The FIR image the layer makes of a capture: format, 20 header bytes, data.
std::unique_ptr<CNitFIR> firDe(const std::vector<uint8_t> &modelo)
{
    auto fir = std::make_unique<CNitFIR>();
    // The length is set before the pointer is taken, because the writes below reach byte 24 +
    // size: a 400-byte template makes an image of 424 bytes. Bytes 12 to 23, the rest of the
    // header, are not written here.
    fir->SetarLengthFIRBinario(24 + static_cast<qint32>(modelo.size()));
    uint8_t *p = fir->FIRBinarioPtr(0);
    const uint32_t formato = 1, cabecalho = 20, dados = static_cast<uint32_t>(modelo.size());
    std::memcpy(p, &formato, 4);
    std::memcpy(p + 4, &cabecalho, 4);
    std::memcpy(p + 8, &dados, 4);
    std::memcpy(p + 24, modelo.data(), modelo.size());
    return fir;
}

struct Conjunto
{
    std::vector<std::vector<uint8_t>> modelos;
    std::vector<std::unique_ptr<CNitFIR>> firs;
    // Asks for person 5000, as the stored set does, but with 99 where that set passes 1, so the
    // probe is a separate capture of someone enrolled.
    std::vector<uint8_t> sonda = leitor_virtual::Capturar(kUsuarios / 2, 99, 400);
    // Must stay declared after sonda: members are initialised in declaration order and this one
    // reads it.
    std::unique_ptr<CNitFIR> firSonda = firDe(sonda);

    Conjunto()
    {
        // Persons count from 1, so index i of both vectors belongs to person i + 1.
        for (int i = 1; i <= kUsuarios; ++i) {
            modelos.push_back(leitor_virtual::Capturar(static_cast<uint32_t>(i), 1, 400));
            firs.push_back(firDe(modelos.back()));
        }
    }
};

Conjunto &conjunto()
{
    static Conjunto c;
    return c;
}

// One engine of the virtual library bound by name; none (and the run
// skipped) when it cannot start.
INitSearchEngine *motorIniciado(NitHamsterLib &lib, benchmark::State &state)
{
    // CriarNSearchDB must return 1, the number NSearchBD is then given. The engine is reached
    // through lib, so the caller keeps lib alive while using the pointer.
    if (lib.IniciarAPI() != 0 || lib.CriarNSearchDB() != 1) {
        state.SkipWithError("the virtual Nitgen library did not start");
        return nullptr;
    }
    return &lib.NSearchBD(1);
}

void BM_PisoCopia(benchmark::State &state)
{
    const Conjunto &c = conjunto();
    std::vector<uint8_t> bloco;
    for (auto _ : state) {
        // clear() keeps the capacity, so after the first iteration only the copying of 10,000 x
        // 400 bytes is left to time.
        bloco.clear();
        for (const auto &m : c.modelos)
            bloco.insert(bloco.end(), m.begin(), m.end());
        benchmark::DoNotOptimize(bloco.data());
    }
}

void BM_AdicionarUsuario(benchmark::State &state)
{
    const Conjunto &c = conjunto();
    NitHamsterLib lib;
    INitSearchEngine *motor = motorIniciado(lib, state);
    if (!motor)
        return;
    INitSearchEngine &engine = *motor;
    for (auto _ : state) {
        // Emptied off the clock, so that every iteration adds the same 10,000 ids to an empty
        // base.
        state.PauseTiming();
        (void)engine.LimparBD();
        state.ResumeTiming();
        for (int i = 0; i < kUsuarios; ++i)
            benchmark::DoNotOptimize(
                engine.AdicionarUsuario(*c.firs[static_cast<std::size_t>(i)], i + 1));
    }
    (void)lib.FinalizarAPI();
}

void BM_PisoPontuacao(benchmark::State &state)
{
    const Conjunto &c = conjunto();
    // Laid end to end before timing: template i starts at byte i * 400, so the 400 here must match
    // the size asked of Capturar.
    std::vector<uint8_t> bloco;
    for (const auto &m : c.modelos)
        bloco.insert(bloco.end(), m.begin(), m.end());
    for (auto _ : state) {
        // Starting at -1 lets a score of 0 count; on a tie the first template stays.
        int melhor = -1;
        std::size_t achado = 0;
        for (std::size_t i = 0; i < c.modelos.size(); ++i) {
            const int p = leitor_virtual::Pontuar(c.sonda.data(), 400, &bloco[i * 400], 400);
            if (p > melhor) {
                melhor = p;
                achado = i;
            }
        }
        benchmark::DoNotOptimize(achado);
    }
}

void BM_IdentificarFIR(benchmark::State &state)
{
    const Conjunto &c = conjunto();
    NitHamsterLib lib;
    INitSearchEngine *motor = motorIniciado(lib, state);
    if (!motor)
        return;
    INitSearchEngine &engine = *motor;
    // Enrolment stays outside the timed loop. Id i + 1 is the person's number, which the check
    // below relies on.
    for (int i = 0; i < kUsuarios; ++i)
        (void)engine.AdicionarUsuario(*c.firs[static_cast<std::size_t>(i)], i + 1);
    qint32 usuario = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.IdentificarFIR(*c.firSonda, 5, usuario));
    // Checks the id left by the last search: anything but 5000 marks the run as failed, so a fast
    // but wrong search reports no time.
    if (usuario != kUsuarios / 2)
        state.SkipWithError("the probe was not identified");
    (void)lib.FinalizarAPI();
}

} // namespace

// Each floor is registered just before the operation it is compared with; one iteration covers the
// whole set of 10,000.
BENCHMARK(BM_PisoCopia)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdicionarUsuario)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PisoPontuacao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdentificarFIR)->Unit(benchmark::kMillisecond);

// The templates are made before any run is timed.
int main(int argc, char **argv)
{
    conjunto();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
