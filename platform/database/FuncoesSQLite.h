#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace platform::database {

// The engine's handle of an open SQLite connection; nullptr for any other.
sqlite3 *handleSQLite(const QSqlDatabase &banco);

// SQLite compares without regard to case only for ASCII letters. The older
// engines ignored the case of every letter ("JOÃO" = "joão"), so each SQLite
// connection replaces the NOCASE collation and LIKE with versions that fold
// the case of all of Unicode. LIKE keeps its "%" and "_" and its ESCAPE.
bool instalarFuncoesSQLite(const QSqlDatabase &banco, QString *erro);

// How long the connection's statements wait for another connection's lock on
// the file, in milliseconds; false when the connection has no SQLite handle.
bool definirEsperaSQLite(const QSqlDatabase &banco, int ms);

// The NOCASE collation itself (UTF-8 texts, -1, 0 or 1), for tests.
int compararTextoSemCaixa(QByteArrayView a, QByteArrayView b);

// The LIKE match itself, for tests: padrao against texto, without case.
bool casaLike(const QString &padrao, const QString &texto, QChar escape = QChar());

} // namespace platform::database
