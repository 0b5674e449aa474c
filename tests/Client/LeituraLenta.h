#pragma once

// A test seam on PostgreSQL: the access records read through a view whose
// every row first waits on the server (pg_sleep) for the seconds kept in
// DemoraLeitura, so that a report's first fetch is slow with a handful of
// rows, as a sort of a million records makes it on a site. The dialogs read
// no access record before their OK, so the view may stand from the start.
#include <QString>
#include <QStringList>

namespace teste {

inline QStringList comandosLeituraLenta(int segundos)
{
    return {
        QStringLiteral("CREATE TABLE DemoraLeitura (Segundos int NOT NULL)"),
        QStringLiteral("INSERT INTO DemoraLeitura (Segundos) VALUES (%1)").arg(segundos),
        QStringLiteral("CREATE FUNCTION leitura_lenta() RETURNS boolean LANGUAGE sql VOLATILE "
                       "AS 'SELECT pg_sleep((SELECT Segundos FROM DemoraLeitura)) IS NOT NULL'"),
        QStringLiteral("ALTER TABLE Bilhetes RENAME TO BilhetesGuardados"),
        QStringLiteral("CREATE VIEW Bilhetes AS SELECT * FROM BilhetesGuardados "
                       "WHERE leitura_lenta()"),
    };
}

// The statements of this database's sessions that wait in pg_sleep.
inline QString consultaLeiturasDormindo()
{
    return QStringLiteral("SELECT count(*) AS n FROM pg_stat_activity "
                          "WHERE datname = current_database() AND wait_event = 'PgSleep'");
}

} // namespace teste
