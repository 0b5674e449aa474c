/*
 * Passes each search operation to the shared library object under the handle set by SetHandleAPI.
 * Adding and identifying first wrap the FIR as an input record that points into its image, so the
 * FIR must live through the call.
 */
#include "CNitNSearchDB.h"

#include "CNitFIR.h"
#include "modNitgenSDK.h"

namespace platform::biometria {

CNitNSearchDB::CNitNSearchDB(std::shared_ptr<SdkNitgen> sdk)
    : m_sdk(std::move(sdk))
{ }

qint32 CNitNSearchDB::IniciarEngine()
{
    return m_sdk->InitNSearchEngine(m_handleApi);
}

qint32 CNitNSearchDB::FinalizarEngine()
{
    return m_sdk->TerminateNSearchEngine(m_handleApi);
}

qint32 CNitNSearchDB::AdicionarUsuario(const CNitFIR &prmFIR, qint32 prmNumeroUsuario)
{
    const NBioAPI_INPUT_FIR entrada = prmFIR.RegistroEntrada();
    // Needed as an output argument; what the library writes there is dropped.
    NBioAPI_NSEARCH_SAMPLE_INFO amostra {};
    // The number travels as unsigned, so -1 is passed as 4294967295.
    return m_sdk->AddFIRToNSearchDB(
        m_handleApi, &entrada, static_cast<uint32_t>(prmNumeroUsuario), &amostra);
}

qint32 CNitNSearchDB::RemoverUsuario(qint32 prmNumeroUsuario)
{
    return m_sdk->RemoveUserFromNSearchDB(m_handleApi, static_cast<uint32_t>(prmNumeroUsuario));
}

qint32 CNitNSearchDB::IdentificarFIR(
    const CNitFIR &prmFIR, qint32 prmNivelSeguranca, qint32 &prmNumUsuarioIdentificado)
{
    const NBioAPI_INPUT_FIR entrada = prmFIR.RegistroEntrada();
    // Zeroed so that a call that writes no user overwrites the caller's old number with 0.
    NBioAPI_NSEARCH_FP_INFO resultado {};
    const qint32 codigo
        = m_sdk->IdentifyDataFromNSearchDB(m_handleApi, &entrada, prmNivelSeguranca, &resultado);
    prmNumUsuarioIdentificado = static_cast<qint32>(resultado.ID);
    return codigo;
}

qint32 CNitNSearchDB::LimparBD()
{
    return m_sdk->ClearNSearchDB(m_handleApi);
}

} // namespace platform::biometria
