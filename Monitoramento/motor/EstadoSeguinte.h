#pragma once

#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"

#include <utility>

// How a step hands its terminal on to the state that follows a command.
// The state is named before the command goes out: modes 0 and 1 take it at
// once, the event library on the terminal's acknowledgement, and an
// acknowledgement that arrives while the command is still being sent then
// finds the terminal waiting for it. A command that could not be sent takes
// the terminal back to its configuration (state 1) instead.
namespace EstadoSeguinte {

// The state that follows, with no command to wait for.
inline void Nomear(CZarvo &z, qint32 estado)
{
    z.setEstadoAtual(estado);
    z.setProximoEstadoTCPOK(estado);
}

// Names the state, then sends (enviar returns whether the terminal took
// the command). The failure is acted on here; the result is for a step
// that has more to undo or to note.
template<class Envio> bool Enviar(CZarvo &z, qint32 estado, Envio &&enviar)
{
    Nomear(z, estado);
    if (std::forward<Envio>(enviar)())
        return true;
    z.setEstadoAtual(estEnviaConfiguracao);
    return false;
}

} // namespace EstadoSeguinte
