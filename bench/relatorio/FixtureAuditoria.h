#pragma once

#include <Conexao.h>

#include <QString>

// The audit trail of the reports' fixture (FixtureRelatorios): a million
// TrilhaAuditoria rows over 2026, one every 31 seconds (86,400 in March).
// Of each ten: six changes of an employee's name and one of his access
// profile, each naming one of the fixture's employees, spread over all of
// them; one change of an operator's login; one logon; one settings change.
// Added once per engine to the kept fixture, with the index by date; a
// later run finds them complete.
namespace FixtureAuditoria {

inline constexpr qint64 Entradas = 1000000;
inline constexpr qint64 SegundosEntreEntradas = 31;

// Adds the entries when they are missing or incomplete; false with the
// reason in erro.
bool Acrescentar(platform::database::Conexao &conexao, QString &erro);

} // namespace FixtureAuditoria
