#pragma once

#include "CNitHamster.h"
#include "INitSearchEngine.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform::biometria {

class SdkNitgen;

// The Nitgen library object: initialises and terminates the library, makes
// one CNitHamster per reader the library lists and keeps the identification
// engines. Its end closes the readers and finalises the engines; the owner
// calls FinalizarAPI before. Indices are 1-based; another index raises
// std::out_of_range.
class NitHamsterLib
{
public:
    // The library bound by name (libNBioBSP.so) unless a test gives another.
    NitHamsterLib();
    explicit NitHamsterLib(std::shared_ptr<SdkNitgen> sdk);
    ~NitHamsterLib();
    NitHamsterLib(const NitHamsterLib &) = delete;
    NitHamsterLib &operator=(const NitHamsterLib &) = delete;

    QString Versao() const { return QStringLiteral("1.0.0"); }
    qint32 TotalDevices() const { return static_cast<qint32>(m_hamsters.size()); }
    CNitHamster &Hamster(qint32 indice);
    qint32 TotalNSearchBD() const { return static_cast<qint32>(m_engines.size()); }
    INitSearchEngine &NSearchBD(qint32 indice);

    // −1 when the library or its initialisation cannot be called.
    [[nodiscard]] qint32 IniciarAPI();
    // 0 also when the library cannot be called.
    qint32 FinalizarAPI();
    // Appends one reader per identifier listed; a second call lists them again.
    [[nodiscard]] qint32 CarregarHamsters();
    // The new engine's index, or −1 when it could not be started.
    [[nodiscard]] qint32 CriarNSearchDB();

private:
    std::shared_ptr<SdkNitgen> m_sdk;
    NBioAPI_HANDLE m_handle = 0;
    std::vector<std::unique_ptr<CNitHamster>> m_hamsters;
    std::vector<std::unique_ptr<INitSearchEngine>> m_engines;
};

} // namespace platform::biometria
