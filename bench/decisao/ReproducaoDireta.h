#pragma once

#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

// The statements one decision issued, replayed through the engine's own
// client library (the sqlite3 C API, libpq) with the same values, each one
// prepared, bound, run and read to its last row as the decision's layers do:
// what the decision would cost without them.
class ReproducaoDireta
{
public:
    struct Comando
    {
        QString sql;
        QVariantList valores;
    };

    virtual ~ReproducaoDireta() = default;
    // False with the reason when a statement fails.
    virtual bool Executar(const std::vector<Comando> &comandos, QString &erro) = 0;

    // On the SQLite file, or on the PostgreSQL server given by a libpq
    // connection text; nothing, with the reason, when it cannot be opened.
    static std::unique_ptr<ReproducaoDireta> SQLite(const QString &arquivo, QString &erro);
    static std::unique_ptr<ReproducaoDireta> PostgreSQL(const QString &conexao, QString &erro);
};
