#pragma once

#include "Esquema.h"

namespace platform::database {

// The whole-number kinds, keys included.
bool inteiro(Tipo tipo);
// The kinds that hold a number: the whole ones and the two fractional ones.
bool numerico(Tipo tipo);

} // namespace platform::database
