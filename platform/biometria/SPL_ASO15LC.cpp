/*
 * Forwards each SdkLC method to the function of the same purpose in the LC reader's library, found
 * by name at run time. Arguments and return codes pass through unchanged, so judging a code is
 * left to the caller. Each method pairs a member pointer with a name string, and SdkLCPorNome
 * hands the object out as a plain SdkLC.
 */
#include "SPL_ASO15LC.h"

#include "BibliotecaPorNome.h"

namespace platform::biometria {

namespace {

class SdkLCDinamico final : public SdkLC
{
public:
    explicit SdkLCDinamico(const QString &nome)
        : m_b(nome)
    { }

    int32_t Initialize() override { return m_b.Funcao(m_initialize, "SFEP_Initialize")(); }
    // contexto is only passed along, so the caller must keep it alive for as long as the library
    // may call sink.
    int32_t SetConfig(SFEP_IMAGE_SINK sink, void *contexto) override
    {
        return m_b.Funcao(m_setConfig, "SFEP_SetConfig")(sink, contexto);
    }
    // A wider value narrows before it gets here: 256 would arrive as 0.
    int32_t SetBrightness(uint8_t brilho) override
    {
        return m_b.Funcao(m_setBrightness, "SFEP_SetBrightness")(brilho);
    }
    int32_t CheckFingerNum(int32_t usuario, uint8_t dedo) override
    {
        return m_b.Funcao(m_check, "SFEP_CheckFingerNum")(usuario, dedo);
    }
    int32_t RemoveAll() override { return m_b.Funcao(m_removeAll, "SFEP_RemoveAll")(); }
    int32_t CaptureFingerImage(int32_t tempoLimite) override
    {
        return m_b.Funcao(m_capture, "SFEP_CaptureFingerImage")(tempoLimite);
    }
    int32_t CreateTemplate(uint8_t *modelo) override
    {
        return m_b.Funcao(m_create, "SFEP_CreateTemplate")(modelo);
    }
    int32_t IsFingerPress() override { return m_b.Funcao(m_press, "SFEP_IsFingerPress")(); }
    // No length is passed, so capturados must hold three templates of 498 bytes, 1494 in all.
    int32_t GetTemplateForRegister(const uint8_t *capturados, uint8_t *registro) override
    {
        return m_b.Funcao(m_register, "SFEP_GetTemplateForRegister")(capturados, registro);
    }
    int32_t Enroll(
        const uint8_t *registro, int32_t *usuario, uint8_t *dedo, uint8_t *marca) override
    {
        return m_b.Funcao(m_enroll, "SFEP_Enroll")(registro, usuario, dedo, marca);
    }
    int32_t FpCancel() override { return m_b.Funcao(m_cancel, "SFEP_FpCancel")(); }
    int32_t Uninitialize() override { return m_b.Funcao(m_uninitialize, "SFEP_Uninitialize")(); }

private:
    BibliotecaPorNome m_b;
    // decltype takes the signature from SPL_ASO15.h without using the function, so this creates no
    // link-time need for the library. The compiler can't check the name string against the
    // pointer: a wrong name would be called with the wrong signature.
    decltype(&SFEP_Initialize) m_initialize = nullptr;
    decltype(&SFEP_SetConfig) m_setConfig = nullptr;
    decltype(&SFEP_SetBrightness) m_setBrightness = nullptr;
    decltype(&SFEP_CheckFingerNum) m_check = nullptr;
    decltype(&SFEP_RemoveAll) m_removeAll = nullptr;
    decltype(&SFEP_CaptureFingerImage) m_capture = nullptr;
    decltype(&SFEP_CreateTemplate) m_create = nullptr;
    decltype(&SFEP_IsFingerPress) m_press = nullptr;
    decltype(&SFEP_GetTemplateForRegister) m_register = nullptr;
    decltype(&SFEP_Enroll) m_enroll = nullptr;
    decltype(&SFEP_FpCancel) m_cancel = nullptr;
    decltype(&SFEP_Uninitialize) m_uninitialize = nullptr;
};

} // namespace

// Each call makes a separate object with its own pointers; share the returned pointer to share the
// binding.
std::shared_ptr<SdkLC> SdkLCPorNome(const QString &nome)
{
    return std::make_shared<SdkLCDinamico>(nome);
}

} // namespace platform::biometria
