#pragma once

#include "TabelaTextos.h"

#include <QString>

#include <memory>

// The texts of AtualizaPortaris: its string table in Portuguese, Spanish and
// English, carried in the program.
namespace TextosAtualizador {

inline constexpr auto kRecurso = ":/Atualizador/TextosAtualizador.tsv";

// The table, read once from the program's resources; null with the reason
// when it cannot be read (a build fault).
std::shared_ptr<const TabelaTextos> Tabela(QString *erro = nullptr);

// Makes the table and the updater's language offsets those of the run.
bool Instalar(QString *erro = nullptr);

} // namespace TextosAtualizador
