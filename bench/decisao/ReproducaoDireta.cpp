/*
 * Replays recorded statements directly on sqlite3 or libpq, so that their cost can be timed apart
 * from the layers that first sent them. The two factories at the end open a connection and hand it
 * to the engine's class, which owns it until destruction. Executar walks the steps in order,
 * binds, runs and reads each statement, and stops at the first failure with the reason in erro.
 * Under Preparo::Mantido each object fills a map from statement text to prepared statement, so the
 * first run of a text also pays for preparing it. The connection and map have no lock, so calls on
 * one object must not overlap.
 */
#include "ReproducaoDireta.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>

#include <map>

using platform::database::ParametrosConexao;

namespace {

class DiretoSQLite final : public ReproducaoDireta
{
public:
    DiretoSQLite(sqlite3 *db, Preparo preparo)
        : m_db(db)
        , m_preparo(preparo)
    { }
    ~DiretoSQLite() override
    {
        // Statements go before the connection: sqlite3_close refuses to close a handle that still
        // has unfinalized ones. Under PorChamada the map is empty and there is nothing to do here.
        for (const auto &[sql, st] : m_mantidos)
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }

    // Nothing is sent ahead on SQLite: every statement runs alone.
    bool Executar(const std::vector<Passo> &passos, QString &erro) override
    {
        for (const Passo &p : passos) {
            if (!executar(p.comandos, erro))
                return false;
        }
        return true;
    }

private:
    bool executar(const std::vector<Comando> &comandos, QString &erro)
    {
        for (const Comando &c : comandos) {
            sqlite3_stmt *st = preparar(c, erro);
            if (!st)
                return false;
            // SQLite numbers its markers from 1 and the list counts from 0, hence i + 1.
            for (int i = 0; i < c.valores.size(); ++i) {
                if (ligar(st, i + 1, c.valores.at(i)) != SQLITE_OK)
                    return falha(erro, c, st);
            }
            int rc;
            // One step gives at most one row, so the loop runs until the code is something other
            // than SQLITE_ROW. Only SQLITE_DONE means the statement reached its end; a statement
            // that returns no rows, such as BEGIN, gives it on the first step.
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                for (int col = 0; col < sqlite3_column_count(st); ++col)
                    ler(st, col);
            }
            if (rc != SQLITE_DONE)
                return falha(erro, c, st);
            concluir(st);
        }
        return true;
    }

    // Each value as the Qt driver binds it: integers and yes/no as integers,
    // reals as reals, bytes as a blob, anything else as its text.
    static int ligar(sqlite3_stmt *st, int i, const QVariant &v)
    {
        if (v.isNull())
            return sqlite3_bind_null(st, i);
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return sqlite3_bind_int64(st, i, v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(st, i, v.toDouble());
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. It is needed because b
            // is destroyed on return, before the statement is stepped; the text below is bound the
            // same way for the same reason.
            return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            return sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }

    // A column's value in its stored kind, as a caller that uses it reads it.
    static void ler(sqlite3_stmt *st, int col)
    {
        switch (sqlite3_column_type(st, col)) {
        case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(st, col));
            break;
        case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(st, col));
            break;
        case SQLITE_TEXT:
            // The text is asked for before its length, because fetching it may convert the
            // encoding, and the length must be that of the converted text.
            benchmark::DoNotOptimize(sqlite3_column_text(st, col));
            benchmark::DoNotOptimize(sqlite3_column_bytes(st, col));
            break;
        case SQLITE_BLOB:
            benchmark::DoNotOptimize(sqlite3_column_blob(st, col));
            benchmark::DoNotOptimize(sqlite3_column_bytes(st, col));
            break;
        default:
            break;
        }
    }

    // The statement of a text: the one kept from an earlier call, or a new
    // one; nothing, with the reason, when it cannot be prepared.
    sqlite3_stmt *preparar(const Comando &c, QString &erro)
    {
        const QByteArray sql = c.sql.toUtf8();
        if (m_preparo == Preparo::Mantido) {
            if (const auto kept = m_mantidos.find(sql); kept != m_mantidos.end())
                return kept->second;
        }
        sqlite3_stmt *st = nullptr;
        // The persistent flag tells SQLite that the statement will be held for long, so it avoids
        // taking scarce lookaside memory for it.
        const unsigned flags = m_preparo == Preparo::Mantido ? SQLITE_PREPARE_PERSISTENT : 0;
        if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), flags, &st, nullptr)
            != SQLITE_OK) {
            // A failed prepare leaves st null, so falha only writes the message here and finalizes
            // nothing.
            falha(erro, c, st);
            return nullptr;
        }
        if (m_preparo == Preparo::Mantido)
            m_mantidos.emplace(sql, st);
        return st;
    }

    // Done with a run: a kept statement is reset for the next one (its
    // bindings are all replaced then), any other finalized.
    void concluir(sqlite3_stmt *st)
    {
        if (m_preparo == Preparo::Mantido)
            sqlite3_reset(st);
        else
            sqlite3_finalize(st);
    }

    // Ends a failed statement and always returns false, so that a caller can return its result
    // directly.
    bool falha(QString &erro, const Comando &c, sqlite3_stmt *st)
    {
        // The message is copied first, because resetting or finalizing the statement may change
        // what the connection reports.
        erro = QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" in: ") + c.sql;
        // A statement in the map is reset, not finalized: the map would otherwise hold a dangling
        // pointer, which the next call would run and the destructor would finalize again.
        if (st && m_preparo == Preparo::Mantido && m_mantidos.count(c.sql.toUtf8()))
            sqlite3_reset(st);
        else
            sqlite3_finalize(st);
        return false;
    }

    sqlite3 *m_db;
    Preparo m_preparo;
    // Owns its statements, keyed by the UTF-8 text. Entries are never removed before the
    // destructor.
    std::map<QByteArray, sqlite3_stmt *> m_mantidos;
};

// "?" markers become libpq's numbered ones; a "?" inside a quoted literal or
// name stays.
QByteArray marcadoresNumerados(const QString &sql)
{
    QString r;
    r.reserve(sql.size() + 16);
    int n = 0;
    // The quote that opened the current literal or name; null means outside of one. With a = ? AND
    // b = 'x?' AND c = ? the result is a = $1 AND b = 'x?' AND c = $2. A doubled quote inside a
    // literal closes it and opens it again at once, so the state is still right after it.
    QChar aspa;
    for (const QChar ch : sql) {
        if (!aspa.isNull()) {
            if (ch == aspa)
                aspa = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            aspa = ch;
        } else if (ch == QLatin1Char('?')) {
            r += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        r += ch;
    }
    return r.toUtf8();
}

// A statement's values as libpq takes them: every value in the text form
// the server reads for any type; bytes in binary form.
struct ValoresPg
{
    explicit ValoresPg(const QVariantList &lista)
        : textos(std::size_t(lista.size()))
        , valores(textos.size(), nullptr)
        , tamanhos(textos.size(), 0)
        , formatos(textos.size(), 0)
    {
        for (std::size_t i = 0; i < textos.size(); ++i) {
            const QVariant &v = lista.at(qsizetype(i));
            // A null value keeps the nullptr it was given above, which libpq sends as SQL NULL. An
            // empty text has a non-null pointer and so goes as an empty value.
            if (v.isNull())
                continue;
            if (v.typeId() == QMetaType::Bool)
                textos[i] = v.toBool() ? "true" : "false";
            else if (v.typeId() == QMetaType::QByteArray)
                textos[i] = v.toByteArray(), formatos[i] = 1;
            else
                textos[i] = v.toString().toUtf8();
            // Points into textos, so this object must outlive the libpq call it is passed to. The
            // vector has its full size from the start and never moves its elements.
            valores[i] = textos[i].constData();
            tamanhos[i] = int(textos[i].size());
        }
    }
    int n() const { return int(valores.size()); }

    // Must stay declared before the other three: members are initialized in declaration order, and
    // their sizes are taken from this one.
    std::vector<QByteArray> textos;
    std::vector<const char *> valores;
    std::vector<int> tamanhos;
    std::vector<int> formatos;
};

// Every row and field read, as a caller that uses them does.
void lerResultado(PGresult *r)
{
    for (int linha = 0; linha < PQntuples(r); ++linha) {
        for (int col = 0; col < PQnfields(r); ++col) {
            // DoNotOptimize keeps the compiler from dropping reads whose values nobody uses. The
            // pointer belongs to the result, so this must run before PQclear.
            benchmark::DoNotOptimize(PQgetvalue(r, linha, col));
            benchmark::DoNotOptimize(PQgetlength(r, linha, col));
        }
    }
}

class DiretoPostgreSQL final : public ReproducaoDireta
{
public:
    DiretoPostgreSQL(PGconn *c, Preparo preparo)
        : m_c(c)
        , m_preparo(preparo)
    { }
    // Ending the session also drops its prepared statements on the server, so they need no release
    // of their own.
    ~DiretoPostgreSQL() override { PQfinish(m_c); }

    bool Executar(const std::vector<Passo> &passos, QString &erro) override
    {
        for (const Passo &p : passos) {
            if (!(p.juntos ? juntos(p.comandos, erro) : sozinhos(p.comandos, erro)))
                return false;
        }
        return true;
    }

private:
    bool sozinhos(const std::vector<Comando> &comandos, QString &erro)
    {
        for (const Comando &c : comandos) {
            const ValoresPg v(c.valores);
            PGresult *r = nullptr;
            if (m_preparo == Preparo::Mantido) {
                const QByteArray *nome = preparado(c, erro);
                if (!nome)
                    return false;
                r = PQexecPrepared(m_c, nome->constData(), v.n(), v.valores.data(),
                    v.tamanhos.data(), v.formatos.data(), 0);
            } else {
                // The null type list leaves the server to infer each parameter's type from the
                // statement. The final 0 asks for results in text form, here and in the other
                // calls.
                r = PQexecParams(m_c, marcadoresNumerados(c.sql).constData(), v.n(), nullptr,
                    v.valores.data(), v.tamanhos.data(), v.formatos.data(), 0);
            }
            // Rows give PGRES_TUPLES_OK, and statements without rows, such as BEGIN and COMMIT,
            // give PGRES_COMMAND_OK. A null result reads as a fatal error, so it needs no test of
            // its own.
            const ExecStatusType s = PQresultStatus(r);
            if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) {
                erro = QString::fromUtf8(PQresultErrorMessage(r)) + QStringLiteral(" in: ") + c.sql;
                PQclear(r);
                return false;
            }
            lerResultado(r);
            PQclear(r);
        }
        return true;
    }

    // Reads sent in one pipeline and its answers read to the end, as the
    // decision sends what it reads ahead.
    bool juntos(const std::vector<Comando> &comandos, QString &erro)
    {
        // Every name is obtained before the pipeline starts, because PQprepare is a synchronous
        // call that libpq refuses in pipeline mode. Under PorChamada the entries are null, which
        // selects PQsendQueryParams below.
        std::vector<const QByteArray *> nomes;
        for (const Comando &c : comandos) {
            nomes.push_back(m_preparo == Preparo::Mantido ? preparado(c, erro) : nullptr);
            if (m_preparo == Preparo::Mantido && !nomes.back())
                return false;
        }
        bool enviado = PQenterPipelineMode(m_c) == 1;
        for (std::size_t i = 0; enviado && i < comandos.size(); ++i) {
            const ValoresPg v(comandos[i].valores);
            enviado = nomes[i]
                ? PQsendQueryPrepared(m_c, nomes[i]->constData(), v.n(), v.valores.data(),
                      v.tamanhos.data(), v.formatos.data(), 0)
                    == 1
                : PQsendQueryParams(m_c, marcadoresNumerados(comandos[i].sql).constData(), v.n(),
                      nullptr, v.valores.data(), v.tamanhos.data(), v.formatos.data(), 0)
                    == 1;
        }
        // The sync comes first in the expression so that it is sent even when an earlier send
        // failed; with the operands swapped, && would skip it.
        enviado = PQpipelineSync(m_c) == 1 && enviado;
        bool ok = enviado;
        if (!enviado)
            erro = QString::fromUtf8(PQerrorMessage(m_c));
        // Answers come back in the order sent, one statement at a time.
        for (std::size_t i = 0; enviado && i < comandos.size(); ++i) {
            PGresult *r = PQgetResult(m_c);
            if (!r) {
                erro = QString::fromUtf8(PQerrorMessage(m_c));
                ok = false;
                break;
            }
            // Only the first error is kept. If the second of three reads fails, the third comes
            // back as aborted by the pipeline, and its message would hide the real cause.
            if (PQresultStatus(r) != PGRES_TUPLES_OK && ok) {
                erro = QString::fromUtf8(PQresultErrorMessage(r)) + QStringLiteral(" in: ")
                    + comandos[i].sql;
                ok = false;
            }
            lerResultado(r);
            PQclear(r);
            // A null ends each statement's results. It must be consumed here, or the next turn
            // would take it for a missing answer.
            while (PGresult *resto = PQgetResult(m_c))
                PQclear(resto);
        }
        // The sync point has a result of its own after the last statement's, and it must be read
        // before the connection can leave pipeline mode.
        for (;;) {
            PGresult *fim = PQgetResult(m_c);
            if (!fim)
                break;
            const bool sync = PQresultStatus(fim) == PGRES_PIPELINE_SYNC;
            PQclear(fim);
            if (sync)
                break;
        }
        // Called before ok is tested, so that the connection also leaves pipeline mode after a
        // failed read and can run lone statements again.
        ok = PQexitPipelineMode(m_c) == 1 && ok;
        return ok;
    }

    // The server-side name of a text's statement, prepared on its first
    // call; nothing, with the reason, when the server refuses it.
    const QByteArray *preparado(const Comando &c, QString &erro)
    {
        if (const auto kept = m_nomes.find(c.sql); kept != m_nomes.end())
            return &kept->second;
        // The map only grows, so its size gives a new number each time: direto_0, then direto_1. A
        // refused statement is not stored, and its number goes to the next one.
        const QByteArray nome = "direto_" + QByteArray::number(qulonglong(m_nomes.size()));
        PGresult *r = PQprepare(m_c, nome.constData(), marcadoresNumerados(c.sql).constData(),
            int(c.valores.size()), nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            erro = QString::fromUtf8(PQresultErrorMessage(r)) + QStringLiteral(" in: ") + c.sql;
        PQclear(r);
        if (!ok)
            return nullptr;
        // The returned address stays valid while other statements are added, since a std::map does
        // not move its elements; juntos relies on this when it collects several names.
        return &m_nomes.emplace(c.sql, nome).first->second;
    }

    PGconn *m_c;
    Preparo m_preparo;
    std::map<QString, QByteArray> m_nomes;
};

} // namespace

std::unique_ptr<ReproducaoDireta> ReproducaoDireta::SQLite(
    const QString &arquivo, QString &erro, Preparo preparo)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        // A failed open usually still returns a handle, which holds the message and has to be
        // closed.
        erro = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_unique<DiretoSQLite>(db, preparo);
}

std::unique_ptr<ReproducaoDireta> ReproducaoDireta::PostgreSQL(
    const ParametrosConexao &parametros, QString &erro, Preparo preparo)
{
    // The location as the connection layer reads it: "host" or "host:port".
    QString host = parametros.local.trimmed();
    QString porta;
    // With "servidor:5433" the host becomes "servidor" and the port "5433". A location without a
    // colon and one to five final digits does not match, and is used whole as the host.
    static const QRegularExpression comPorta(QStringLiteral("^(.*):(\\d{1,5})$"));
    if (const auto m = comPorta.match(host); m.hasMatch()) {
        host = m.captured(1);
        porta = m.captured(2);
    }
    // Named variables, because the arrays below hold pointers into them until the connection is
    // made.
    const QByteArray h = host.toUtf8(), p = porta.toUtf8(), u = parametros.usuario.toUtf8(),
                     s = parametros.senha.toUtf8(), b = parametros.banco.toUtf8();
    std::vector<const char *> chaves, valores;
    for (const auto &[chave, valor] : { std::pair { "host", &h }, std::pair { "port", &p },
             std::pair { "user", &u }, std::pair { "password", &s }, std::pair { "dbname", &b } }) {
        // An empty parameter is left out, so libpq falls back on its own default, for instance its
        // usual port when the location gives none.
        if (valor->isEmpty())
            continue;
        chaves.push_back(chave);
        valores.push_back(valor->constData());
    }
    // libpq takes no count; a null keyword marks the end of the list.
    chaves.push_back(nullptr);
    valores.push_back(nullptr);
    PGconn *c = PQconnectdbParams(chaves.data(), valores.data(), 0);
    if (PQstatus(c) != CONNECTION_OK) {
        erro = QString::fromUtf8(PQerrorMessage(c));
        // The connection object must be released even when connecting failed, and only after its
        // message has been copied.
        PQfinish(c);
        return nullptr;
    }
    // The session as the connection layer sets it up.
    PGresult *r = PQexec(c, "SET datestyle = 'ISO, YMD'");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) {
        erro = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        return nullptr;
    }
    return std::make_unique<DiretoPostgreSQL>(c, preparo);
}
