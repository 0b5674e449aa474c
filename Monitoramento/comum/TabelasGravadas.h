#pragma once

#include <ErroBanco.h>

#include <QString>

#include <optional>

namespace platform::database {
class Conexao;
}

// The tables the monitor writes what happens at the doors into. A database
// that lacks one would take a passage's release and refuse its record: the
// monitor serves no door on it.
namespace TabelasGravadas {

struct Falta
{
    QString tabela; // as the monitor writes its name
    // A database of the current version made before the table existed gets
    // it from the updater (AtualizaPortaris); any other missing table is a
    // database the updater does not mend.
    bool criadaPeloAtualizador = false;
};

struct Verificacao
{
    std::optional<Falta> falta; // the first table missing, in the order written
    platform::database::ErroBanco erro; // the catalogue could not be read
};

// Looks the tables up in the database's catalogue.
[[nodiscard]] Verificacao Verificar(platform::database::Conexao &conexao);

} // namespace TabelasGravadas
