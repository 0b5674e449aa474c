#pragma once

#include "ErroBanco.h"
#include "LeitorAdiante.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::database {

// A query read forward on the connection's own SQLite handle, stepped
// directly: QtSql's statement object keeps a cache row of its own and
// copies every value out of it, which a read of a million rows pays for
// more than for anything else past SQLite's own work. Values are bound and
// read as Qt's SQLite driver binds and reads them, and the first row is
// stepped on opening as the driver steps it, so that an error shows where
// it showed before. The statement holds its read until the reader ends.
class LeitorSQLite
{
public:
    // Prepares and runs sql with its values, as Dialeto::valorParaBanco gives
    // them; null with erro set when the query fails there.
    static std::unique_ptr<LeitorSQLite> abrir(
        sqlite3 *db, const QString &sql, const QVariantList &valores, ErroBanco &erro);
    ~LeitorSQLite();
    LeitorSQLite(const LeitorSQLite &) = delete;
    LeitorSQLite &operator=(const LeitorSQLite &) = delete;

    const QStringList &nomes() const { return m_nomes; }
    // The next row into linha; false at the end, or on an error (erro set).
    [[nodiscard]] bool proximo(QList<QVariant> &linha, ErroBanco &erro);
    // The next row, its values left in the statement for bruto and valor.
    [[nodiscard]] bool proximoBruto(ErroBanco &erro);
    ValorBruto bruto(int coluna) const;
    QVariant valor(int coluna) const;

private:
    LeitorSQLite(sqlite3 *db, sqlite3_stmt *st);
    // Steps once; false with erro set on an error.
    // One step of the statement; while the thread has a VigiaLeitura, it is
    // asked as the engine works, and its stop interrupts the step.
    bool passo(ErroBanco &erro);
    bool passoSemVigia(ErroBanco &erro);

    sqlite3 *m_db;
    sqlite3_stmt *m_st;
    QStringList m_nomes;
    bool m_temLinha = false;
    bool m_linhaPendente = false;
};

} // namespace platform::database
