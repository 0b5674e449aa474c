#pragma once

#include "ComandosPreparados.h"
#include "Dialeto.h"
#include "ErroBanco.h"
#include "Registros.h"

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::database {

// Binds a value (1-based) and reads a column as Qt's SQLite driver does, so
// that rows read past QtSql equal the rows read through it.
int ligarValorSQLite(sqlite3_stmt *st, int i, const QVariant &v);
QVariant valorColunaSQLite(sqlite3_stmt *st, int col);
// The engine's last error on db, worded as QtSql words it.
ErroBanco erroSQLite(
    sqlite3 *db, const char *oQueFalhou, bool aoExecutar, sqlite3_stmt *st = nullptr);
// Prepares one statement (a text holding more is refused, as QtSql refuses
// it); *st is null on an error.
[[nodiscard]] ErroBanco prepararSQLite(
    sqlite3 *db, const QString &sql, unsigned int opcoes, sqlite3_stmt **st);

// The statements with values that one SQLite connection runs again and
// again, kept prepared on the engine's own handle and run there: a new run
// resets the statement, binds the new values and steps it, without QtSql's
// statement object, its value conversions or its bookkeeping, which cost
// more than a short indexed read. Values are bound and read exactly as Qt's
// SQLite driver binds and reads them, so that a caller sees the same rows
// whichever way a statement ran. Every run ends with the statement reset:
// a kept statement never holds a read open (which would hold up another
// program's checkpoint).
class ComandosPreparadosSQLite final : public ComandosPreparados
{
public:
    // At most limite statements are kept: a new text beyond them empties the
    // set and starts it again (texts made with varying values must not grow
    // it without end).
    ComandosPreparadosSQLite(sqlite3 *db, std::size_t limite);
    ~ComandosPreparadosSQLite() override;
    ComandosPreparadosSQLite(const ComandosPreparadosSQLite &) = delete;
    ComandosPreparadosSQLite &operator=(const ComandosPreparadosSQLite &) = delete;

    // A query's rows, or its error. Dates, days and times among the values
    // are bound in the stored form (Dialeto::valorParaBanco).
    [[nodiscard]] Registros consultar(const QString &sql, const QVariantList &valores) override;
    // A change's error; the rows it changed in linhasAfetadas.
    [[nodiscard]] ErroBanco executar(
        const QString &sql, const QVariantList &valores, int *linhasAfetadas) override;

    // Begins, commits or rolls back the handle's transaction as Qt's SQLite
    // driver does ("BEGIN", "COMMIT", "ROLLBACK"), through statements kept
    // for it rather than a new statement object each time; a failure is the
    // driver's error (a transaction error with its words and the engine's
    // message, no native code).
    [[nodiscard]] QSqlError transacao(PassoTransacao passo);

    // Finalizes every kept statement (before a schema change, a rollback,
    // the connection's close); the transaction's own are kept (they name no
    // table).
    void esquecer() override;
    std::size_t quantidade() const override { return m_comandos.size(); }

private:
    struct Comando;

    // The kept statement of a text, prepared on its first run; nothing,
    // with the engine's error, when it cannot be prepared.
    Comando *preparar(const QString &sql, ErroBanco *erro);
    // Binds, steps and resets; the rows go into linhas when it is given.
    ErroBanco rodar(const QString &sql, const QVariantList &valores, Registros *linhas);
    ErroBanco erroDoMotor(
        const char *oQueFalhou, bool aoExecutar, sqlite3_stmt *st = nullptr) const;

    sqlite3 *m_db;
    std::size_t m_limite;
    Dialeto m_dialeto { Motor::SQLite };
    // Lets a kept statement go.
    void soltar(const QString &sql);

    using Guardados = std::unordered_map<QString, std::unique_ptr<Comando>, AmostraTexto>;
    Guardados m_comandos;
    // The kept texts by where their characters are: the texts a caller makes
    // once (the decision's) are found without reading them.
    std::unordered_map<const QChar *, Guardados::value_type *> m_porEndereco;
    sqlite3_stmt *m_transacao[3] = {};
};

} // namespace platform::database
