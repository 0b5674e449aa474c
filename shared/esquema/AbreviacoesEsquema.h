#pragma once

// Short forms the schema description files write on nearly every table: how
// a foreign key cascades, and the yes/no column that starts as "no". Only
// the description files include this.

#include "Esquema.h"

namespace EsquemaPortaris {

// Updates and deletions of the referenced row cascade.
inline constexpr auto CC = platform::database::Cascata::AtualizacaoEExclusao;
// Deletions cascade, updates do not.
inline constexpr auto CE = platform::database::Cascata::Exclusao;
// Nothing cascades.
inline constexpr auto SC = platform::database::Cascata::Nenhuma;

inline constexpr auto SimNao0 = "YESNO NOT NULL DEFAULT 0";

} // namespace EsquemaPortaris
