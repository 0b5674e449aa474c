#pragma once

#include "SimComandos.h"

// The no-finger list of a biometric terminal (commands 124, 129 and 137):
// read into the cards it holds, refused when its header does not count its
// entries. Layouts in README-zarvo-sim.md.
namespace sim {

bool listaSemDigital(Contexto &c, quint8 comando);
// "124:0003:42,43,44": command, header in hexadecimal, cards in list order.
QString descreverListaSemDigital(const SimTerminal &t);

} // namespace sim
