// The virtual LC reader library: fingers from the finger source
// (LeitoresVirtuais.h), 498-byte templates of the virtual reader, and a
// registration template merged from three captures that agree.

#include "LeitorVirtual.h"
#include "LeitoresVirtuais.h"
#include "SPL_ASO15.h"

#include <cstring>
#include <map>
#include <optional>
#include <vector>

// Exports each function under its plain C name, so that it can be found by name in the shared
// library.
#define SFEP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kLarguraImagem = 128;
constexpr int kAlturaImagem = 128;

// State of the single reader. There are no handles, so all callers in the process share the last
// image, the pending cancel and the finger queue.
struct EstadoLC
{
    bool iniciado = false;
    bool cancelado = false;
    SFEP_IMAGE_SINK sink = nullptr;
    void *contexto = nullptr;
    // The last captured template, kept in place of a raw image; empty until a capture succeeds and
    // after SFEP_RemoveAll.
    std::optional<std::vector<std::uint8_t>> imagem;
    // A finger lies on the sensor for this many more polls after a capture.
    int pressionado = 0;
    leitor_virtual::FonteDedos dedos;
    std::map<std::uint32_t, std::uint32_t> amostras;
};

EstadoLC &lc()
{
    static EstadoLC e;
    return e;
}

} // namespace

SFEP_EXPORT int32_t SFEP_Initialize(void)
{
    // Without a reader the state is left as it was; a successful start also drops a cancel still
    // pending.
    if (!leitor_virtual::LeitoresPresentes().lc)
        return SFEP_NO_READER;
    lc().iniciado = true;
    lc().cancelado = false;
    return SFEP_OK;
}

SFEP_EXPORT int32_t SFEP_SetConfig(SFEP_IMAGE_SINK pSink, void *pContext)
{
    lc().sink = pSink;
    lc().contexto = pContext;
    return SFEP_OK;
}

SFEP_EXPORT int32_t SFEP_SetBrightness(uint8_t)
{
    return SFEP_OK;
}

SFEP_EXPORT int32_t SFEP_CheckFingerNum(int32_t, uint8_t)
{
    return lc().iniciado ? SFEP_READER_READY : SFEP_ERROR;
}

SFEP_EXPORT int32_t SFEP_RemoveAll(void)
{
    lc().imagem.reset();
    return SFEP_OK;
}

SFEP_EXPORT int32_t SFEP_CaptureFingerImage(int32_t)
{
    EstadoLC &e = lc();
    if (!e.iniciado)
        return SFEP_ERROR;
    // A cancel is used up by one capture, which returns before taking a finger, so that finger is
    // still there for the next call.
    if (e.cancelado) {
        e.cancelado = false;
        return SFEP_CANCELLED;
    }
    const auto dedo = e.dedos.Proximo();
    if (!dedo)
        return SFEP_TIMEOUT;
    e.imagem = leitor_virtual::Capturar(*dedo, ++e.amostras[*dedo], SFEP_TEMPLATE_SIZE);
    e.pressionado = 1;
    if (e.sink) {
        // The pixels live only until the sink returns; a sink that needs them later must copy
        // them.
        const auto pixels = leitor_virtual::Imagem(
            e.imagem->data(), e.imagem->size(), kLarguraImagem, kAlturaImagem);
        e.sink(e.contexto, kLarguraImagem, kAlturaImagem, pixels.data());
    }
    return SFEP_OK;
}

SFEP_EXPORT int32_t SFEP_CreateTemplate(uint8_t *pTemplate)
{
    // The image is not used up, so repeated calls give the same template until the next capture or
    // removal.
    if (!pTemplate || !lc().imagem)
        return SFEP_ERROR;
    std::memcpy(pTemplate, lc().imagem->data(), SFEP_TEMPLATE_SIZE);
    return SFEP_OK;
}

SFEP_EXPORT int32_t SFEP_IsFingerPress(void)
{
    EstadoLC &e = lc();
    // After one capture the first poll returns 1 and the next 0, so a caller that waits for the
    // finger to be lifted gets its answer.
    if (e.pressionado > 0) {
        --e.pressionado;
        return 1;
    }
    return 0;
}

SFEP_EXPORT int32_t SFEP_GetTemplateForRegister(const uint8_t *pCaptured, uint8_t *pRegister)
{
    if (!pCaptured || !pRegister)
        return SFEP_ERROR;
    // pCaptured must hold three templates back to back, at offsets 0, 498 and 996: 1494 bytes in
    // all.
    auto copia = [pCaptured](int n) {
        const uint8_t *inicio = pCaptured + n * SFEP_TEMPLATE_SIZE;
        return std::vector<std::uint8_t>(inicio, inicio + SFEP_TEMPLATE_SIZE);
    };
    const auto fundido = leitor_virtual::Fundir(copia(0), copia(1), copia(2));
    // On disagreement pRegister is left unwritten.
    if (!fundido)
        return SFEP_NOT_MATCHED;
    std::memcpy(pRegister, fundido->data(), SFEP_TEMPLATE_SIZE);
    return SFEP_OK;
}

SFEP_EXPORT int32_t SFEP_Enroll(const uint8_t *pRegister, int32_t *, uint8_t *, uint8_t *)
{
    if (!pRegister)
        return SFEP_ERROR;
    // Scored against itself, a template gets more than 0 only if its header is valid and it holds
    // at least one minutia. Nothing is stored, and the other arguments are not written.
    return leitor_virtual::Pontuar(pRegister, SFEP_TEMPLATE_SIZE, pRegister, SFEP_TEMPLATE_SIZE) > 0
        ? SFEP_OK
        : SFEP_ERROR;
}

SFEP_EXPORT int32_t SFEP_FpCancel(void)
{
    // Before SFEP_Initialize a cancel has no effect.
    lc().cancelado = lc().iniciado;
    return SFEP_OK;
}

SFEP_EXPORT int32_t SFEP_Uninitialize(void)
{
    // The finger queue and the sample counters survive, so captures after a restart still differ
    // from earlier ones. The sink does not, and must be set again.
    EstadoLC &e = lc();
    e.iniciado = e.cancelado = false;
    e.sink = nullptr;
    e.contexto = nullptr;
    e.imagem.reset();
    e.pressionado = 0;
    return SFEP_OK;
}

// Not one of the reader's calls: lays a finger on the virtual LC reader, for
// tests and scripted demos.
SFEP_EXPORT void BiometriaVirtual_ColocarDedo(uint32_t dedo)
{
    lc().dedos.Colocar(dedo);
}
