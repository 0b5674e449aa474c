#pragma once

#include "TabelaTextos.h"

#include <QString>

#include <memory>

// The texts of Portaris: its string table in Portuguese, Spanish, English and
// French, carried in the program.
namespace TextosCliente {

inline constexpr auto kRecurso = ":/Client/TextosCliente.tsv";

// The table, read once from the program's resources; null with the reason
// when it cannot be read.
std::shared_ptr<const TabelaTextos> Tabela(QString *erro = nullptr);

// Makes the table and the administration program's language offsets those of
// the run.
bool Instalar(QString *erro = nullptr);

} // namespace TextosCliente
