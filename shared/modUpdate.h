#pragma once

#include "Conexao.h"

#include <QString>

// The version gate of the programs: a program works only on a database whose
// settings row carries its own version, major.minor.revision ("6.3.7").
namespace modUpdate {

// What the version gate found.
enum class EstadoVersao {
    Atual, // the settings row carries this program's version
    OutraVersao, // another version, or no version column
    SemTabela, // no settings table: a database older than it, or not the system's
    SemConfiguracoes, // the settings table has no row
    BancoIlegivel, // the settings table cannot be read: not a database, damaged, no right
};

struct VerificacaoVersao
{
    EstadoVersao estado = EstadoVersao::Atual;
    QString motivo; // for the debug trace; empty when Atual
};

// Reads the settings row and says whether the program may work on the
// database. The caller shows its own message and ends when it may not.
[[nodiscard]] VerificacaoVersao VerificarVersaoBanco(platform::database::Conexao &conexao);

} // namespace modUpdate
