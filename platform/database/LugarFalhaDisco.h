#pragma once

#include <QString>

class QSqlQuery;
class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace platform::database {

// What is known of a SQLite step that found no room ("database or disk is
// full") or whose disk failed ("disk I/O error"). SQLite says the same
// whichever file could not grow: the database's own (or its log) or one of
// its unnamed temporary files, where a large query sorts its rows.
struct PassoSQLite
{
    // The database file; empty when unknown.
    QString arquivoBanco;
    // The statement writes nothing to the database: only its temporary
    // files could have been written.
    bool somenteLeitura = false;
    // The system's error of the step's last failed file call (0: unknown).
    int erroSistema = 0;
};

// The step as the connection and its statement (either may be null) tell it.
PassoSQLite PassoDe(sqlite3 *db, sqlite3_stmt *st);
// The same through QtSql.
PassoSQLite PassoDe(const QSqlDatabase &banco);
PassoSQLite PassoDe(const QSqlQuery &consulta);

// The place that failed, as the message names it: the file-size limit when
// a file reached it, SQLite's temporary folder only for a step that writes
// there alone, else the database's folder; each folder with its room. In
// English, or in the program's words (TextosOperador) for a message of the
// program's.
enum class PalavrasLugar { Ingles, DoPrograma };
QString LugarFalhaDisco(const PassoSQLite &passo, PalavrasLugar palavras = PalavrasLugar::Ingles);

} // namespace platform::database
