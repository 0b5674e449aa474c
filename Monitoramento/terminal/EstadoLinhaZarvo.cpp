#include "terminal/EstadoLinhaZarvo.h"

namespace {

// A terminal is taken as silent after this many calls in a row without an
// answer, the last answer this long ago.
constexpr qint32 ChamadasAteCalado = 3;
constexpr qint64 SilencioAteCaladoMs = 5000;

} // namespace

bool EstadoLinhaZarvo::Calado(qint64 agora) const
{
    return ChamadasSemResposta >= ChamadasAteCalado
        && agora - UltimaResposta >= SilencioAteCaladoMs;
}
