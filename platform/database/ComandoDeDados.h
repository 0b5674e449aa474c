#pragma once

#include <QString>

namespace platform::database {

// Whether the statement only reads or changes rows (SELECT, INSERT, UPDATE,
// DELETE, WITH): one that neither changes the schema nor depends on which
// indexes exist, and that may stay prepared.
bool comandoDeDados(const QString &sql);

} // namespace platform::database
