#pragma once

#include "NBioAPI.h"

#include <QString>

#include <memory>

// The calls the Nitgen device layer makes into the Nitgen library, one method
// per exported function. The layer holds this interface, so that tests give
// it a scripted library; the programs give it SdkNitgenPorNome, which binds
// each function of libNBioBSP.so by name at its first call and raises
// ErroBibliotecaBiometria (BibliotecaPorNome.h) when the library or the
// function is missing.
namespace platform::biometria {

inline constexpr auto NomeNBioBSP = "libNBioBSP.so";

class SdkNitgen
{
public:
    virtual ~SdkNitgen() = default;

    virtual NBioAPI_RETURN Init(NBioAPI_HANDLE *handle) = 0;
    virtual NBioAPI_RETURN Terminate(NBioAPI_HANDLE handle) = 0;
    virtual NBioAPI_RETURN EnumerateDevice(
        NBioAPI_HANDLE handle, uint32_t *quantos, NBioAPI_DEVICE_ID **lista)
        = 0;
    virtual NBioAPI_RETURN OpenDevice(NBioAPI_HANDLE handle, NBioAPI_DEVICE_ID dispositivo) = 0;
    virtual int32_t SetSkinResource(const char *caminho) = 0;
    virtual NBioAPI_RETURN Capture(NBioAPI_HANDLE handle, int16_t proposito,
        NBioAPI_FIR_HANDLE *fir, int32_t tempoLimite, NBioAPI_FIR_HANDLE *auditoria,
        const NBioAPI_WINDOW_OPTION *opcoes)
        = 0;
    virtual NBioAPI_RETURN GetFIRFromHandle(
        NBioAPI_HANDLE handle, NBioAPI_FIR_HANDLE fir, NBioAPI_FIR *registro)
        = 0;
    virtual NBioAPI_RETURN FreeFIRHandle(NBioAPI_HANDLE handle, NBioAPI_FIR_HANDLE fir) = 0;
    virtual NBioAPI_RETURN NBioBSPToFDx(NBioAPI_HANDLE handle, const NBioAPI_INPUT_FIR *entrada,
        NBioAPI_EXPORT_DATA *exportacao, int32_t formato)
        = 0;
    virtual NBioAPI_RETURN FreeExportData(NBioAPI_HANDLE handle, NBioAPI_EXPORT_DATA *exportacao)
        = 0;

    virtual NBioAPI_RETURN InitNSearchEngine(NBioAPI_HANDLE handle) = 0;
    virtual NBioAPI_RETURN TerminateNSearchEngine(NBioAPI_HANDLE handle) = 0;
    virtual NBioAPI_RETURN AddFIRToNSearchDB(NBioAPI_HANDLE handle,
        const NBioAPI_INPUT_FIR *entrada, uint32_t usuario, NBioAPI_NSEARCH_SAMPLE_INFO *amostra)
        = 0;
    virtual NBioAPI_RETURN RemoveUserFromNSearchDB(NBioAPI_HANDLE handle, uint32_t usuario) = 0;
    virtual NBioAPI_RETURN IdentifyDataFromNSearchDB(NBioAPI_HANDLE handle,
        const NBioAPI_INPUT_FIR *entrada, int32_t nivelSeguranca,
        NBioAPI_NSEARCH_FP_INFO *resultado)
        = 0;
    virtual NBioAPI_RETURN ClearNSearchDB(NBioAPI_HANDLE handle) = 0;
};

// nome: a file name (next to the program, then the library path) or a path.
std::shared_ptr<SdkNitgen> SdkNitgenPorNome(const QString &nome = QString::fromLatin1(NomeNBioBSP));

} // namespace platform::biometria
