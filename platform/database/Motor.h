#pragma once

#include <QString>

#include <optional>

namespace platform::database {

// The two engines the shared database lives on. SQLite takes the place of the
// Access file of older installations, PostgreSQL that of SQL Server.
enum class Motor { SQLite, PostgreSQL };

// The engine a stored provider name stands for: the SQL Server providers
// ("SQLOLEDB.1", "SQLNCLI11", ...) and "PostgreSQL" give PostgreSQL; the
// embedded-file providers ("Microsoft.Jet.OLEDB.4.0", "Microsoft.ACE.OLEDB.12.0",
// "SQLite") give SQLite. Case does not matter. Empty for an unknown name.
std::optional<Motor> motorDoProvedor(const QString &provedor);

// "sqlite" or "postgresql": the names the tools and the settings use.
QString nomeMotor(Motor motor);
std::optional<Motor> motorDoNome(const QString &nome);

// The provider name written for an engine when none is stored yet.
QString provedorPadrao(Motor motor);

} // namespace platform::database
