#include "LeituraPares.h"

#include "ComandosPreparadosSQLite.h"
#include "FuncoesSQLite.h"

#include <QSqlError>

#include <sqlite3.h>

#include <memory>

namespace platform::database {

namespace {

struct FinalizarSQLite
{
    void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
};

} // namespace

ErroBanco LerPares(Conexao &conexao, const QString &sql, const QVariantList &valores,
    const std::function<bool(qint64 numero, QString texto)> &porPar)
{
    sqlite3 *db = conexao.aberta() && conexao.motor() == Motor::SQLite
        ? handleSQLite(conexao.banco())
        : nullptr;
    if (!db) {
        LeitorAdiante leitor = conexao.abrirLeitor(sql, valores);
        while (leitor.proximo()) {
            const QList<QVariant> &linha = leitor.linha();
            if (!porPar(linha.value(0).toLongLong(), linha.value(1).toString()))
                return {};
        }
        return leitor.erro();
    }
    sqlite3_stmt *preparado = nullptr;
    if (ErroBanco e = prepararSQLite(db, sql, 0, &preparado); !e.ok())
        return e;
    const std::unique_ptr<sqlite3_stmt, FinalizarSQLite> st(preparado);
    if (sqlite3_bind_parameter_count(st.get()) != valores.size())
        return ErroBanco::de(QSqlError(QString(), QStringLiteral("Parameter count mismatch"),
                                 QSqlError::StatementError),
            Motor::SQLite);
    for (qsizetype i = 0; i < valores.size(); ++i) {
        if (ligarValorSQLite(st.get(), int(i + 1), conexao.dialeto().valorParaBanco(valores.at(i)))
            != SQLITE_OK)
            return erroSQLite(db, "Unable to bind parameters", false);
    }
    for (;;) {
        const int rc = sqlite3_step(st.get());
        if (rc == SQLITE_DONE)
            return {};
        if (rc != SQLITE_ROW)
            return erroSQLite(db, "Unable to fetch row", true);
        const auto *texto = reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1));
        if (!porPar(sqlite3_column_int64(st.get(), 0),
                texto ? QString::fromUtf8(texto, sqlite3_column_bytes(st.get(), 1)) : QString()))
            return {};
    }
}

} // namespace platform::database
