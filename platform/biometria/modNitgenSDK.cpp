/*
 * Forwards each SdkNitgen method to the matching NBioAPI function, found by name in the library at
 * run time. Arguments go through as given and return codes come back untouched, so checking codes,
 * keeping the handle and freeing what the library hands out all stay with the caller. The object's
 * only state is the library binding and one pointer per function.
 */
#include "modNitgenSDK.h"

#include "BibliotecaPorNome.h"

namespace platform::biometria {

namespace {

class SdkPorNome final : public SdkNitgen
{
public:
    explicit SdkPorNome(const QString &nome)
        : m_biblioteca(nome)
    { }

    // The handle is written to the caller's variable and not kept here; NitHamsterLib, for one,
    // stores it in m_handle and passes it to later calls.
    NBioAPI_RETURN Init(NBioAPI_HANDLE *handle) override
    {
        return m_biblioteca.Funcao(m_init, "NBioAPI_Init")(handle);
    }
    NBioAPI_RETURN Terminate(NBioAPI_HANDLE handle) override
    {
        return m_biblioteca.Funcao(m_terminate, "NBioAPI_Terminate")(handle);
    }
    // quantos and lista are meaningful only after code 0, which is why CarregarHamsters checks the
    // code before reading them.
    NBioAPI_RETURN EnumerateDevice(
        NBioAPI_HANDLE handle, uint32_t *quantos, NBioAPI_DEVICE_ID **lista) override
    {
        return m_biblioteca.Funcao(m_enumerate, "NBioAPI_EnumerateDevice")(handle, quantos, lista);
    }
    // The low 8 bits of dispositivo give the kind of reader: 0x0102 has kind 0x02, an FDU01.
    NBioAPI_RETURN OpenDevice(NBioAPI_HANDLE handle, NBioAPI_DEVICE_ID dispositivo) override
    {
        return m_biblioteca.Funcao(m_open, "NBioAPI_OpenDevice")(handle, dispositivo);
    }
    // Unlike the other calls it takes no handle, so it isn't tied to one session.
    int32_t SetSkinResource(const char *caminho) override
    {
        return m_biblioteca.Funcao(m_skin, "NBioAPI_SetSkinResource")(caminho);
    }
    NBioAPI_RETURN Capture(NBioAPI_HANDLE handle, int16_t proposito, NBioAPI_FIR_HANDLE *fir,
        int32_t tempoLimite, NBioAPI_FIR_HANDLE *auditoria,
        const NBioAPI_WINDOW_OPTION *opcoes) override
    {
        return m_biblioteca.Funcao(m_capture, "NBioAPI_Capture")(
            handle, proposito, fir, tempoLimite, auditoria, opcoes);
    }
    NBioAPI_RETURN GetFIRFromHandle(
        NBioAPI_HANDLE handle, NBioAPI_FIR_HANDLE fir, NBioAPI_FIR *registro) override
    {
        return m_biblioteca.Funcao(m_getFir, "NBioAPI_GetFIRFromHandle")(handle, fir, registro);
    }
    // Ends the life of the Data bytes that GetFIRFromHandle pointed to; copy them before this
    // call.
    NBioAPI_RETURN FreeFIRHandle(NBioAPI_HANDLE handle, NBioAPI_FIR_HANDLE fir) override
    {
        return m_biblioteca.Funcao(m_freeFir, "NBioAPI_FreeFIRHandle")(handle, fir);
    }
    // formato uses the export numbers of NBioAPI.h, 5 for 400 bytes and 7 for 404. FPData numbers
    // its 400-byte type 6, so the two sets must not be mixed.
    NBioAPI_RETURN NBioBSPToFDx(NBioAPI_HANDLE handle, const NBioAPI_INPUT_FIR *entrada,
        NBioAPI_EXPORT_DATA *exportacao, int32_t formato) override
    {
        return m_biblioteca.Funcao(m_toFdx, "NBioAPI_NBioBSPToFDx")(
            handle, entrada, exportacao, formato);
    }
    NBioAPI_RETURN FreeExportData(NBioAPI_HANDLE handle, NBioAPI_EXPORT_DATA *exportacao) override
    {
        return m_biblioteca.Funcao(m_freeExport, "NBioAPI_FreeExportData")(handle, exportacao);
    }
    NBioAPI_RETURN InitNSearchEngine(NBioAPI_HANDLE handle) override
    {
        return m_biblioteca.Funcao(m_initNs, "NBioAPI_InitNSearchEngine")(handle);
    }
    NBioAPI_RETURN TerminateNSearchEngine(NBioAPI_HANDLE handle) override
    {
        return m_biblioteca.Funcao(m_terminateNs, "NBioAPI_TerminateNSearchEngine")(handle);
    }
    NBioAPI_RETURN AddFIRToNSearchDB(NBioAPI_HANDLE handle, const NBioAPI_INPUT_FIR *entrada,
        uint32_t usuario, NBioAPI_NSEARCH_SAMPLE_INFO *amostra) override
    {
        return m_biblioteca.Funcao(m_add, "NBioAPI_AddFIRToNSearchDB")(
            handle, entrada, usuario, amostra);
    }
    NBioAPI_RETURN RemoveUserFromNSearchDB(NBioAPI_HANDLE handle, uint32_t usuario) override
    {
        return m_biblioteca.Funcao(m_remove, "NBioAPI_RemoveUserFromNSearchDB")(handle, usuario);
    }
    // Finding nobody is an ordinary return code, NBioAPIERROR_NSEARCH_NO_MATCH, and not an
    // exception, so check the code before using resultado.
    NBioAPI_RETURN IdentifyDataFromNSearchDB(NBioAPI_HANDLE handle,
        const NBioAPI_INPUT_FIR *entrada, int32_t nivelSeguranca,
        NBioAPI_NSEARCH_FP_INFO *resultado) override
    {
        return m_biblioteca.Funcao(m_identify, "NBioAPI_IdentifyDataFromNSearchDB")(
            handle, entrada, nivelSeguranca, resultado);
    }
    NBioAPI_RETURN ClearNSearchDB(NBioAPI_HANDLE handle) override
    {
        return m_biblioteca.Funcao(m_clear, "NBioAPI_ClearNSearchDB")(handle);
    }

private:
    BibliotecaPorNome m_biblioteca;
    // Each type is taken from the declaration in NBioAPI.h, so a changed signature there shows up
    // as a compile error in the forwarding method if the arguments no longer fit. The name strings
    // have no such check and must be kept in step by hand.
    decltype(&NBioAPI_Init) m_init = nullptr;
    decltype(&NBioAPI_Terminate) m_terminate = nullptr;
    decltype(&NBioAPI_EnumerateDevice) m_enumerate = nullptr;
    decltype(&NBioAPI_OpenDevice) m_open = nullptr;
    decltype(&NBioAPI_SetSkinResource) m_skin = nullptr;
    decltype(&NBioAPI_Capture) m_capture = nullptr;
    decltype(&NBioAPI_GetFIRFromHandle) m_getFir = nullptr;
    decltype(&NBioAPI_FreeFIRHandle) m_freeFir = nullptr;
    decltype(&NBioAPI_NBioBSPToFDx) m_toFdx = nullptr;
    decltype(&NBioAPI_FreeExportData) m_freeExport = nullptr;
    decltype(&NBioAPI_InitNSearchEngine) m_initNs = nullptr;
    decltype(&NBioAPI_TerminateNSearchEngine) m_terminateNs = nullptr;
    decltype(&NBioAPI_AddFIRToNSearchDB) m_add = nullptr;
    decltype(&NBioAPI_RemoveUserFromNSearchDB) m_remove = nullptr;
    decltype(&NBioAPI_IdentifyDataFromNSearchDB) m_identify = nullptr;
    decltype(&NBioAPI_ClearNSearchDB) m_clear = nullptr;
};

} // namespace

// Every call builds a new binding with null pointers. NitHamsterLib passes its one shared pointer
// to all its readers and engines, so they use the same binding.
std::shared_ptr<SdkNitgen> SdkNitgenPorNome(const QString &nome)
{
    return std::make_shared<SdkPorNome>(nome);
}

} // namespace platform::biometria
