#pragma once

#include <memory>

namespace platform::biometria {

// How a capture waits: a pause during which the window thread goes on
// handling its events, and one pass of the event loop. The program gives the
// system's; tests give one that moves only when told to, so none sleeps.
class IEsperaLeitor
{
public:
    virtual ~IEsperaLeitor() = default;
    virtual void processarEventos() = 0;
    virtual void aguardar(int ms) = 0;
};

std::shared_ptr<IEsperaLeitor> EsperaSistema();

} // namespace platform::biometria
