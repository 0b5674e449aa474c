/*
 * Maps provider and engine names to the two engines and back, ignoring case and outer spaces on
 * reading; a name it does not know gives nullopt.
 */
#include "Motor.h"

namespace platform::database {

std::optional<Motor> motorDoProvedor(const QString &provedor)
{
    const QString p = provedor.trimmed().toLower();
    // Prefixes allow for a version after the name: " SQLNCLI11 " becomes "sqlncli11" and matches,
    // while "postgresql" must match whole.
    if (p.startsWith(QLatin1String("sqloledb")) || p.startsWith(QLatin1String("sqlncli"))
        || p.startsWith(QLatin1String("msoledbsql")) || p == QLatin1String("postgresql")
        || p == QLatin1String("qpsql"))
        return Motor::PostgreSQL;
    if (p.startsWith(QLatin1String("microsoft.jet.oledb"))
        || p.startsWith(QLatin1String("microsoft.ace.oledb")) || p == QLatin1String("sqlite")
        || p == QLatin1String("qsqlite"))
        return Motor::SQLite;
    return std::nullopt;
}

QString nomeMotor(Motor motor)
{
    return motor == Motor::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
}

std::optional<Motor> motorDoNome(const QString &nome)
{
    const QString n = nome.trimmed().toLower();
    if (n == QLatin1String("sqlite"))
        return Motor::SQLite;
    if (n == QLatin1String("postgresql") || n == QLatin1String("postgres")
        || n == QLatin1String("pg"))
        return Motor::PostgreSQL;
    return std::nullopt;
}

// Either name reads back through motorDoProvedor as the same engine: "SQLOLEDB.1" is lowered and
// matches the "sqloledb" prefix.
QString provedorPadrao(Motor motor)
{
    return motor == Motor::SQLite ? QStringLiteral("SQLite") : QStringLiteral("SQLOLEDB.1");
}

} // namespace platform::database
