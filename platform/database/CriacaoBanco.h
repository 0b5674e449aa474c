#pragma once

#include "Conexao.h"

namespace platform::database {

// Creates every table, key, index and reference of the schema in an empty
// database, with its fixed rows (the single settings rows stamped with the
// version, the function keys, the product lines), in one transaction:
// either the whole schema is there afterwards or nothing is. Refuses a
// database that already holds tables.
ErroBanco criarEsquema(Conexao &conexao, const Esquema &esquema);

// PostgreSQL: creates the database named in the parameters on its server
// when it is missing (UTF-8, so that every letter folds its case), through
// the server's "postgres" database. criado tells whether it did.
ErroBanco criarBancoPostgreSQL(const ParametrosConexao &parametros, bool *criado = nullptr);

// A database name that may be written into a statement: letters, digits and
// "_", not starting with a digit.
bool nomeDeBancoValido(const QString &nome);

} // namespace platform::database
