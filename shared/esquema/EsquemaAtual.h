#pragma once

#include "Conexao.h"
#include "Esquema.h"

// The schema every program of this build works with (6.3.7): its tables as
// data, on each engine, and its creation in an empty database.
namespace EsquemaAtual {

inline constexpr auto Versao = "6.3.7";

// The current schema as a new database of either engine holds it.
const platform::database::Esquema &esquema(platform::database::Motor motor);

// Creates it, with its fixed rows, in an empty database (see criarEsquema).
[[nodiscard]] platform::database::ErroBanco criar(platform::database::Conexao &conexao);

} // namespace EsquemaAtual
