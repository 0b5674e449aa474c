#pragma once

#include "SimTerminal.h"

class SimMotor;

// The physical side of a terminal: relays that switch off after their time,
// doors that open and close after a release (or never, or stay open), a
// turnstile that turns after its release, a card urn that takes the card.
// They act through the engine's timed actions, so that a stopped clock
// moved by hand plays them deterministically.
namespace sim {

// What follows a command the terminal carried out.
void aposComando(SimMotor &motor, SimTerminal &t, quint8 codigo);

// A door (1 or 2) opens or closes; its sensor reports it. Opening says
// whether the door was closed until then.
bool abrirPorta(SimMotor &motor, SimTerminal &t, int porta);
void fecharPorta(SimMotor &motor, SimTerminal &t, int porta);

// How long a relay (1 or 2) stays on: the time of the last configuration
// block (100, bytes 5 and 6, in seconds), else 3 seconds.
int tempoReleMs(const SimTerminal &t, int rele);

} // namespace sim
