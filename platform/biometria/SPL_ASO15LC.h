#pragma once

#include "SPL_ASO15.h"

#include <QString>

#include <memory>

// The calls the LC capture makes into the LC reader's library, one method per
// function. SdkLCPorNome binds each function of libSPL_ASO15.so by name at
// its first call and raises ErroBibliotecaBiometria when the library or the
// function is missing; tests give a scripted library.
namespace platform::biometria {

inline constexpr auto NomeSPL_ASO15 = "libSPL_ASO15.so";

class SdkLC
{
public:
    virtual ~SdkLC() = default;
    virtual int32_t Initialize() = 0;
    virtual int32_t SetConfig(SFEP_IMAGE_SINK sink, void *contexto) = 0;
    virtual int32_t SetBrightness(uint8_t brilho) = 0;
    virtual int32_t CheckFingerNum(int32_t usuario, uint8_t dedo) = 0;
    virtual int32_t RemoveAll() = 0;
    virtual int32_t CaptureFingerImage(int32_t tempoLimite) = 0;
    virtual int32_t CreateTemplate(uint8_t *modelo) = 0;
    virtual int32_t IsFingerPress() = 0;
    virtual int32_t GetTemplateForRegister(const uint8_t *capturados, uint8_t *registro) = 0;
    virtual int32_t Enroll(const uint8_t *registro, int32_t *usuario, uint8_t *dedo, uint8_t *marca)
        = 0;
    virtual int32_t FpCancel() = 0;
    virtual int32_t Uninitialize() = 0;
};

std::shared_ptr<SdkLC> SdkLCPorNome(const QString &nome = QString::fromLatin1(NomeSPL_ASO15));

} // namespace platform::biometria
