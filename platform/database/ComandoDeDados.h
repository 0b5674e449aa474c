#pragma once

#include <QString>

namespace platform::database {

// Whether the statement only reads or changes rows (SELECT, INSERT, UPDATE,
// DELETE, WITH): one that neither changes the schema nor depends on which
// indexes exist, and that may stay prepared.
bool comandoDeDados(const QString &sql);

// Whether the statement is a SELECT followed by a blank (a read that
// changes nothing).
bool leituraDeLinhas(const QString &sql);

// Whether the text holds the name as a whole word (not within a longer name),
// whatever its case.
bool citaNome(const QString &texto, const QString &nome);

} // namespace platform::database
