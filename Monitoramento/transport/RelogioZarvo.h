#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <memory>

// The time a terminal object reads: a millisecond tick of a monotonic clock
// for every wait and time-out (never 0, so that 0 can mean "not stamped"),
// the local date and time for what goes to the terminal's clock, and the
// pauses between tries, during which the window thread goes on handling its
// events. The monitor's context holds the clock of a run; tests give theirs a
// clock of their own that moves only when told to.
class IRelogioZarvo
{
public:
    virtual ~IRelogioZarvo() = default;
    virtual qint64 tick() = 0;
    virtual QDateTime agora() = 0;
    // Waits ms milliseconds letting pending events run; callers accept
    // re-entry from them.
    virtual void aguardar(int ms) = 0;
    // One pass of the event loop.
    virtual void processarEventos() = 0;
};

namespace modRelogioZarvo {

// A new clock of the system's time.
std::shared_ptr<IRelogioZarvo> RelogioSistema();

} // namespace modRelogioZarvo
