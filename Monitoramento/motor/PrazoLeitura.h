#pragma once

#include "terminal/PrazoCartao.h"

#include <QDateTime>

#include <optional>

// How long a card read may wait for its decision, and what its stamp tells
// of its terminal's clock (communication mode 2, where the event library
// hands the reads over as they come).
//
// A read the monitor takes while it serves the terminal is judged by when
// the monitor took it: its person stands at the door, whatever the
// terminal's clock says. Only a read the terminal kept while nobody served
// it (before the monitor's start, while its link was down or it was being
// configured again) is judged by its stamp, read on the terminal's clock as
// the monitor last saw it run. Plain functions: the engine gives the times
// and acts on the verdict.
namespace PrazoLeitura {

// How long a terminal's person waits for the monitor's answer to a card:
// a kept read older than this is not decided.
inline constexpr qint64 kEsperaRespostaCartaoMs = 5000;
// A read taken while the monitor served its terminal has the same time from
// when the monitor took it: one that waited longer behind the accesses its
// terminal serves (cards faster than the door's cycle, a server slow or
// stopped, a lock) opens no door seconds after its person gave up; it is
// refused, the person asked to present the card again.
inline constexpr qint64 kEsperaNaFilaMs = kEsperaRespostaCartaoMs;

// A read as the monitor took it from its terminal.
using Chegada = TomadaLeitura;

enum class Veredito {
    Decidir,
    GuardadaAntiga, // kept by the terminal, older than a person waits
    EsperouDemais, // taken while served, then waited longer than a queue explains
};

struct Julgamento
{
    Veredito veredito = Veredito::Decidir;
    qint64 idadeMs = 0; // the age it was judged by
    qint64 limiteMs = 0; // the age it may have
    bool naQueda = false; // kept while its link was down (Chegada::naQueda)
};

// The verdict on a read when its turn comes, at the tick `agora`.
[[nodiscard]] Julgamento Julgar(const Chegada &chegada, qint64 agora);

// Whether a read that arrived, `idadeMs` old by its stamp, while its
// terminal was not served yet was made once the terminal spoke again (at
// `voltaTick`, its link back or its silence over): its person presented it
// to a terminal back on line and stands at the door while the monitor
// configures the terminal and collects its records, which is the monitor's
// work, not the person's wait. The stamp's second is given to the read.
[[nodiscard]] bool FeitaDepoisDaVolta(qint64 chegadaTick, qint64 idadeMs, qint64 voltaTick);

// The age of a kept read as it arrives, by its stamp: the stamp is moved by
// how far the terminal's clock was last seen from the computer's
// (desvioRelogioMs, positive: ahead); unknown, the clock is taken as right.
// A stamp in the future by more than its second counts as old: nothing
// tells when it was made. No stamp: no age.
[[nodiscard]] qint64 IdadePeloCarimboMs(
    const QDateTime &carimbo, const QDateTime &agora, std::optional<qint64> desvioRelogioMs);

// The age of a kept read stamped since this run's setting of its clock
// stands, on that clock as it runs from the setting: relogioNoMinimo is the
// earliest it can read as the read arrives (CZarvo::RelogioTerminalNoMinimo).
// A clock set to the minute lags the computer's by the seconds of its
// setting, so neither the computer's time nor a lag measured before the
// setting tells such a read's age. A stamp ahead of that clock by more than
// it can run ahead counts as old: nothing tells when it was made.
[[nodiscard]] qint64 IdadeDesdeOAcertoMs(
    const QDateTime &carimbo, const QDateTime &relogioNoMinimo);

// A terminal clock set to the minute runs up to a minute behind, and one
// set with its seconds up to a second; its stamps cut the second.
inline constexpr qint64 kAtrasoRelogioMinutoMs = 61000;
inline constexpr qint64 kAtrasoRelogioSegundosMs = 2000;

// How far behind the computer's a terminal's clock may run and still be
// right: a clock set to the minute starts its seconds at 0 and lags up to a
// minute; one that keeps seconds, 2 s. The stamp cuts its second.
[[nodiscard]] qint64 AtrasoAceitoMs(bool relogioComSegundos);
// Ahead it never runs by more than the stamp's second and the way over the
// line.
inline constexpr qint64 kAdiantamentoAceitoMs = 3000;

// Whether the terminal's clock, seen at desvioMs from the computer's
// (positive: ahead) by a read just taken, is to be set again.
[[nodiscard]] bool RelogioFora(qint64 desvioMs, bool relogioComSegundos);

// A terminal whose clock was set again and still reads off does not keep
// its setting: the next setting waits 1 min after the first, then twice as
// long after each that did not hold, up to 1 h, so that such a terminal
// gets no stream of clock commands.
inline constexpr qint64 kPrimeiraPausaAcertoMs = 60 * 1000;
inline constexpr qint64 kMaiorPausaAcertoMs = 60 * 60 * 1000;
// The pause after `acertosSeguidos` settings that did not hold (0: none was
// made, no pause).
[[nodiscard]] qint64 PausaAntesDoAcertoMs(int acertosSeguidos);

} // namespace PrazoLeitura
