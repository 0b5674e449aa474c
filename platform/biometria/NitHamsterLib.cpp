/*
 * Holds one session with the Nitgen library and the readers and engines made in it. IniciarAPI
 * fills m_handle, which is handed on to each reader and engine, so it must succeed before
 * CarregarHamsters or CriarNSearchDB is called. IniciarAPI and FinalizarAPI turn
 * ErroBibliotecaBiometria into a return value; the other methods do not catch it.
 */
#include "NitHamsterLib.h"

#include "BibliotecaPorNome.h"
#include "CNitNSearchDB.h"
#include "ListaBase1.h"
#include "modNitgenSDK.h"

#include <QDebug>

namespace platform::biometria {

NitHamsterLib::NitHamsterLib()
    : NitHamsterLib(SdkNitgenPorNome())
{ }

NitHamsterLib::NitHamsterLib(std::shared_ptr<SdkNitgen> sdk)
    : m_sdk(std::move(sdk))
{ }

NitHamsterLib::~NitHamsterLib()
{
    for (auto &hamster : m_hamsters)
        (void)hamster->FecharComunicacao();
    for (auto &engine : m_engines) {
        // Only started engines are listed, so the library is loaded; a code
        // other than 0 at the end is the library's own matter.
        const qint32 codigo = engine->FinalizarEngine();
        if (codigo != 0)
            qWarning("Nitgen identification engine ended with code %d", codigo);
    }
}

CNitHamster &NitHamsterLib::Hamster(qint32 indice)
{
    // Index 1 gives the first reader; 0 or TotalDevices() + 1 throws.
    return ItemBase1(m_hamsters, indice, "invalid reader index");
}

INitSearchEngine &NitHamsterLib::NSearchBD(qint32 indice)
{
    return ItemBase1(m_engines, indice, "invalid identification engine index");
}

qint32 NitHamsterLib::IniciarAPI()
{
    try {
        return m_sdk->Init(&m_handle);
    } catch (const ErroBibliotecaBiometria &erro) {
        qWarning("Nitgen library not available: %s", erro.what());
        // Differs from the library's own codes in NBioAPI.h, which are zero or positive.
        return -1;
    }
}

qint32 NitHamsterLib::FinalizarAPI()
{
    try {
        return m_sdk->Terminate(m_handle);
    } catch (const ErroBibliotecaBiometria &erro) {
        qWarning("Nitgen library not available: %s", erro.what());
        return 0;
    }
}

qint32 NitHamsterLib::CarregarHamsters()
{
    uint32_t quantos = 0;
    NBioAPI_DEVICE_ID *lista = nullptr;
    const qint32 codigo = m_sdk->EnumerateDevice(m_handle, &quantos, &lista);
    if (codigo != NBioAPIERROR_NONE)
        return codigo;
    // A count without a list would be dereferenced below; a count of zero is a success that adds
    // no reader.
    if (quantos > 0 && !lista)
        return NBioAPIERROR_INVALID_POINTER;
    for (uint32_t i = 0; i < quantos; ++i) {
        auto hamster = std::make_unique<CNitHamster>(m_sdk);
        hamster->SetHandleAPI(m_handle);
        hamster->SetDeviceID(lista[i]);
        // Appending leaves the indices of readers already listed unchanged.
        m_hamsters.push_back(std::move(hamster));
    }
    return NBioAPIERROR_NONE;
}

qint32 NitHamsterLib::CriarNSearchDB()
{
    std::unique_ptr<INitSearchEngine> engine = std::make_unique<CNitNSearchDB>(m_sdk);
    engine->SetHandleAPI(m_handle);
    // An engine that fails to start is destroyed here and never listed, which the destructor
    // relies on.
    if (engine->IniciarEngine() != NBioAPIERROR_NONE)
        return -1;
    m_engines.push_back(std::move(engine));
    // The new size is also the 1-based index: after two engines, the third returns 3.
    return TotalNSearchBD();
}

} // namespace platform::biometria
