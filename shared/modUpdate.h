#pragma once

#include "Conexao.h"

#include <QString>

#include <optional>

// The version gate of the programs: a program works only on a database whose
// settings row carries its own version, major.minor.revision ("6.3.7").
namespace modUpdate {

// Configuracoes.Versao of the first settings row; nullopt when the table, the
// column or the row is missing or cannot be read.
std::optional<QString> VersaoBanco(platform::database::Conexao &conexao);

// True when the database carries this program's version. The caller shows its
// own message and ends when it does not.
bool VerificarVersaoBanco(platform::database::Conexao &conexao);

} // namespace modUpdate
