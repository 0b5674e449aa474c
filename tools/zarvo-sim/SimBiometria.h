#pragma once

#include "SimComandos.h"

// The simulated biometric board of the newer terminals: reads the packets of
// the biometric packet builder (command 140, platform/zarvo/BiometriaVestrel.md)
// and prepares the answer the monitor then asks for (240).
namespace sim {

bool pacoteBio(Contexto &c);

} // namespace sim
