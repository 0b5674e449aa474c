#pragma once

#include <QStringList>

namespace platform::database {

// The SQLite database files this process's connections have open, by their
// resolved paths (Conexao keeps the list): what other code keeps beside a
// database is found from them.
QStringList arquivosDeBancosAbertos();

} // namespace platform::database
