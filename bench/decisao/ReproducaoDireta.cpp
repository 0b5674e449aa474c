#include "ReproducaoDireta.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QFile>

namespace {

class DiretoSQLite final : public ReproducaoDireta
{
public:
    explicit DiretoSQLite(sqlite3 *db)
        : m_db(db)
    { }
    ~DiretoSQLite() override { sqlite3_close(m_db); }

    bool Executar(const std::vector<Comando> &comandos, QString &erro) override
    {
        for (const Comando &c : comandos) {
            const QByteArray sql = c.sql.toUtf8();
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr)
                != SQLITE_OK) {
                erro = QString::fromUtf8(sqlite3_errmsg(m_db));
                return false;
            }
            int i = 1;
            for (const QVariant &v : c.valores) {
                if (v.isNull()) {
                    sqlite3_bind_null(st, i);
                } else if (v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::Int
                    || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt
                    || v.typeId() == QMetaType::Short || v.typeId() == QMetaType::UChar) {
                    sqlite3_bind_int64(st, i, v.toLongLong());
                } else {
                    const QByteArray t = v.toString().toUtf8();
                    sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
                ++i;
            }
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                for (int col = 0; col < sqlite3_column_count(st); ++col)
                    (void)sqlite3_column_text(st, col);
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) {
                erro = QString::fromUtf8(sqlite3_errmsg(m_db));
                return false;
            }
        }
        return true;
    }

private:
    sqlite3 *m_db;
};

class DiretoPostgreSQL final : public ReproducaoDireta
{
public:
    explicit DiretoPostgreSQL(PGconn *c)
        : m_c(c)
    { }
    ~DiretoPostgreSQL() override { PQfinish(m_c); }

    bool Executar(const std::vector<Comando> &comandos, QString &erro) override
    {
        for (const Comando &c : comandos) {
            // "?" markers become libpq's numbered ones; the statements hold
            // no "?" of their own.
            QString sql;
            int n = 0;
            for (const QChar ch : c.sql)
                sql += ch == QLatin1Char('?') ? QStringLiteral("$") + QString::number(++n)
                                              : QString(ch);
            std::vector<QByteArray> textos;
            std::vector<const char *> valores;
            textos.reserve(std::size_t(c.valores.size()));
            for (const QVariant &v : c.valores) {
                if (v.isNull()) {
                    textos.emplace_back();
                    valores.push_back(nullptr);
                    continue;
                }
                textos.push_back(v.typeId() == QMetaType::Bool
                        ? QByteArray(v.toBool() ? "true" : "false")
                        : v.toString().toUtf8());
                valores.push_back(textos.back().constData());
            }
            PGresult *r = PQexecParams(m_c, sql.toUtf8().constData(), int(valores.size()), nullptr,
                valores.data(), nullptr, nullptr, 0);
            const ExecStatusType s = PQresultStatus(r);
            if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) {
                erro = QString::fromUtf8(PQresultErrorMessage(r));
                PQclear(r);
                return false;
            }
            for (int linha = 0; linha < PQntuples(r); ++linha)
                for (int col = 0; col < PQnfields(r); ++col)
                    (void)PQgetvalue(r, linha, col);
            PQclear(r);
        }
        return true;
    }

private:
    PGconn *m_c;
};

} // namespace

std::unique_ptr<ReproducaoDireta> ReproducaoDireta::SQLite(const QString &arquivo, QString &erro)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        erro = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_unique<DiretoSQLite>(db);
}

std::unique_ptr<ReproducaoDireta> ReproducaoDireta::PostgreSQL(
    const QString &conexao, QString &erro)
{
    PGconn *c = PQconnectdb(conexao.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        erro = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        return nullptr;
    }
    return std::make_unique<DiretoPostgreSQL>(c);
}
