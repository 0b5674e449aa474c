#pragma once

// The monitor loads the word-renaming table from its database.
#include <shared/modRenomear.h>

#include "Conexao.h"

namespace modRenomear {

// Fills the renaming pairs of the run from table Renomear. A failure stops
// the loading where it happened and keeps the pairs read before; it is
// logged, never shown. Answers how many pairs were taken.
int CarregarRenomear(platform::database::Conexao &conexao);

} // namespace modRenomear
