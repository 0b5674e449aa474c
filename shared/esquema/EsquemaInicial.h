#pragma once

#include "Esquema.h"

// The schema of the oldest version the updater upgrades (1.9.0), on each
// engine: the tables the first installations came with, with the columns,
// keys and constraint names the upgrade steps expect to find. A fixture for
// the tests and for anyone checking the upgrade (portaris-db create
// --version 1.9.0).
namespace EsquemaInicial {

inline constexpr auto Versao = "1.9.0";

const platform::database::Esquema &esquema1_9_0(platform::database::Motor motor);

} // namespace EsquemaInicial
