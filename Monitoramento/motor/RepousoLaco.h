#pragma once

#include <QtGlobal>

#include <optional>

class CZarvo;

// Whether the polling loop of the event library (communication mode 2) may
// sleep after a pass, and until when. There a resting terminal's visit finds
// nothing to do until one of the library's events arrives (which wakes the
// loop) or one of its own timers falls due: the keep-alive every 5 s, the
// fingerprint-template turn, the 90 s wait for an answer, the 15 s between
// configuration tries. Visiting it meanwhile only spins a processor.
class RepousoLaco
{
public:
    // Bounds of one sleep: never so short that terminals whose timers fall
    // a few milliseconds apart make a pass each, never so long that what no
    // event announces (the journal's next try, a clock other than the
    // system's) waits for long.
    static constexpr qint64 MinimoMs = 250;
    static constexpr qint64 MaximoMs = 1000;

    // The tick at which the terminal next has work by time alone, when it
    // rests now; none when it has work now or is in a state that the loop
    // keeps visiting (the middle of an access, a configuration under way, a
    // list or template transfer). `templates`: the terminal takes part in the
    // fingerprint-template job.
    [[nodiscard]] static std::optional<qint64> ProximoTrabalho(const CZarvo &z, bool templates);

    // How long the loop sleeps after a pass ended at `agora` when every
    // terminal rests and the earliest next work falls at `proximo`.
    [[nodiscard]] static qint64 Espera(qint64 agora, qint64 proximo);
};
