#include "ComandosPreparadosSQLite.h"

#include "LugarFalhaDisco.h"
#include "TextoUtf8.h"

#include <QSqlError>

#include <sqlite3.h>

namespace platform::database {

namespace {

int ligarTexto(sqlite3_stmt *st, int i, const QString &texto)
{
    // A short text of ASCII alone (a card's number, a stored date) is bound
    // as the UTF-8 it is already: the engine would otherwise convert it from
    // UTF-16 on every run. Any other text goes as UTF-16, as QtSql binds it;
    // the file holds the same bytes either way.
    constexpr qsizetype Curto = 128;
    if (const qsizetype n = texto.size(); n <= Curto) {
        char ascii[Curto];
        const char16_t *u = reinterpret_cast<const char16_t *>(texto.utf16());
        qsizetype k = 0;
        while (k < n && u[k] < 0x80) {
            ascii[k] = char(u[k]);
            ++k;
        }
        if (k == n)
            return sqlite3_bind_text(st, i, ascii, int(n), SQLITE_TRANSIENT);
    }
    return sqlite3_bind_text16(
        st, i, texto.utf16(), int(texto.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

// A value whose bound copy is worth giving back at once rather than at the
// statement's next run: bytes, or a text longer than a number or a date.
bool copiaGrande(const QVariant &v)
{
    constexpr qsizetype Pequena = 128;
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(v.constData())->size() > Pequena;
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->size() > Pequena;
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return false;
    default:
        return true;
    }
}

} // namespace

// As Qt's SQLite driver binds a value: whole numbers of int size and yes/no
// through sqlite3_bind_int, unsigned and 64-bit ones as 64-bit, doubles as
// reals, bytes as a blob and anything else (dates arrive as their stored text)
// as its text. The same kinds must go in as through QtSql: SQLite compares
// an integer and a text differently in a column without affinity.
int ligarValorSQLite(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (ligadoComoNulo(v))
        return sqlite3_bind_null(st, i);
    if (v.typeId() == qMetaTypeId<TextoUtf8>()) {
        const QByteArray &b = static_cast<const TextoUtf8 *>(v.constData())->bytes;
        return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const auto *b = static_cast<const QByteArray *>(v.constData());
        return sqlite3_bind_blob(st, i, b->constData(), int(b->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
        return sqlite3_bind_int(st, i, *static_cast<const int *>(v.constData()));
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::QString:
        return ligarTexto(st, i, *static_cast<const QString *>(v.constData()));
    default:
        return ligarTexto(st, i, v.toString());
    }
}

// A column's value as Qt's SQLite driver reads it: whole numbers as 64-bit,
// reals as doubles, blobs as bytes, texts as texts and NULL as a null text.
// No declared type becomes a date there: stored dates read as their text,
// which the readers of Registros turn into dates.
QVariant valorColunaSQLite(sqlite3_stmt *st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, col));
    case SQLITE_BLOB: {
        const void *dados = sqlite3_column_blob(st, col);
        return QVariant(
            QByteArray(static_cast<const char *>(dados), sqlite3_column_bytes(st, col)));
    }
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        const auto *texto = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        return QVariant(QString::fromUtf8(texto, sqlite3_column_bytes(st, col)));
    }
    }
}

ErroBanco erroSQLite(sqlite3 *db, const char *oQueFalhou, bool aoExecutar, sqlite3_stmt *st)
{
    const PassoSQLite passo = PassoDe(db, st);
    // As QtSql words it, so that the errors read the same whichever way the
    // statement ran: a failed step is a "connection error" there.
    return ErroBanco::de(
        QSqlError(QString::fromLatin1(oQueFalhou), QString::fromUtf8(sqlite3_errmsg(db)),
            aoExecutar ? QSqlError::ConnectionError : QSqlError::StatementError,
            QString::number(sqlite3_extended_errcode(db))),
        Motor::SQLite, &passo);
}

ErroBanco prepararSQLite(sqlite3 *db, const QString &sql, unsigned int opcoes, sqlite3_stmt **st)
{
    *st = nullptr;
    const void *resto = nullptr;
    // The characters where the caller has them, by their length: utf16()
    // would give a text over another's characters (a literal, a buffer) a
    // copy of its own behind the caller's back.
    const auto *texto = reinterpret_cast<const char16_t *>(sql.constData());
    if (sqlite3_prepare16_v3(db, texto, int(sql.size() * sizeof(char16_t)), opcoes, st, &resto)
        != SQLITE_OK) {
        ErroBanco erro = erroSQLite(db, "Unable to execute statement", false);
        sqlite3_finalize(*st);
        *st = nullptr;
        return erro;
    }
    // One statement per text, as QtSql allows: anything after it but blanks
    // is refused rather than silently left out.
    const char16_t *fim = texto + sql.size();
    for (auto *c = static_cast<const char16_t *>(resto); c && c < fim; ++c) {
        if (!QChar(*c).isSpace()) {
            sqlite3_finalize(*st);
            *st = nullptr;
            return ErroBanco::de(
                QSqlError(QStringLiteral("Unable to execute multiple statements at a time"),
                    QString(), QSqlError::StatementError),
                Motor::SQLite);
        }
    }
    return {};
}

struct ComandosPreparadosSQLite::Comando
{
    sqlite3_stmt *st = nullptr;
    // The result's field names as QtSql names them (without double quotes),
    // read again whenever the engine had to prepare the statement anew (a
    // schema change by another connection may change a "*").
    QStringList nomes;
    QHash<QString, int> indices;
    int repreparos = -1;
    // Where the caller's text had its characters when it was kept.
    const QChar *lugar = nullptr;

    ~Comando() { sqlite3_finalize(st); }

    void lerNomes()
    {
        const int vezes = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (vezes == repreparos)
            return;
        repreparos = vezes;
        nomes.clear();
        indices.clear();
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            QString nome = QString::fromUtf8(sqlite3_column_name(st, i));
            nome.remove(QLatin1Char('"'));
            nomes << nome;
            indices.insert(nome, i);
        }
    }
};

ComandosPreparadosSQLite::ComandosPreparadosSQLite(sqlite3 *db, std::size_t limite)
    : m_db(db)
    , m_limite(limite)
{ }

ComandosPreparadosSQLite::~ComandosPreparadosSQLite()
{
    for (sqlite3_stmt *st : m_transacao)
        sqlite3_finalize(st);
}

QSqlError ComandosPreparadosSQLite::transacao(PassoTransacao passo)
{
    static constexpr const char *textos[] = { "BEGIN", "COMMIT", "ROLLBACK" };
    static constexpr const char *falhas[] = { "Unable to begin transaction",
        "Unable to commit transaction", "Unable to rollback transaction" };
    const auto i = std::size_t(passo);
    const auto erro = [&] {
        return QSqlError(QString::fromLatin1(falhas[i]), QString::fromUtf8(sqlite3_errmsg(m_db)),
            QSqlError::TransactionError);
    };
    sqlite3_stmt *&st = m_transacao[i];
    if (!st
        && sqlite3_prepare_v3(m_db, textos[i], -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr)
            != SQLITE_OK) {
        QSqlError e = erro();
        sqlite3_finalize(st);
        st = nullptr;
        return e;
    }
    const int rc = sqlite3_step(st);
    QSqlError e = rc == SQLITE_DONE ? QSqlError() : erro();
    sqlite3_reset(st);
    return e;
}

void ComandosPreparadosSQLite::esquecer()
{
    m_porEndereco.clear();
    m_comandos.clear();
}

void ComandosPreparadosSQLite::soltar(const QString &sql)
{
    const auto kept = m_comandos.find(sql);
    if (kept == m_comandos.end())
        return;
    // The place may name a later statement by now (a caller's buffer
    // written over with another text).
    if (const auto l = m_porEndereco.find(kept->second->lugar);
        l != m_porEndereco.end() && l->second == &*kept)
        m_porEndereco.erase(l);
    m_comandos.erase(kept);
}

ErroBanco ComandosPreparadosSQLite::erroDoMotor(
    const char *oQueFalhou, bool aoExecutar, sqlite3_stmt *st) const
{
    return erroSQLite(m_db, oQueFalhou, aoExecutar, st);
}

ComandosPreparadosSQLite::Comando *ComandosPreparadosSQLite::preparar(
    const QString &sql, ErroBanco *erro)
{
    // A text made once and asked for again is found by where its characters
    // are. When the kept key shares them (a text that owns its characters),
    // they cannot have changed while it is kept, so the length says it is
    // the same text; a text over characters it does not own was kept as a
    // copy, and its owner may have written another text there since: it is
    // compared.
    if (const auto mesmo = m_porEndereco.find(sql.constData()); mesmo != m_porEndereco.end()) {
        const QString &kept = mesmo->second->first;
        if (kept.constData() == sql.constData() ? kept.size() == sql.size() : kept == sql)
            return mesmo->second->second.get();
    }
    if (const auto kept = m_comandos.find(sql); kept != m_comandos.end())
        return kept->second.get();
    auto novo = std::make_unique<Comando>();
    if (ErroBanco e = prepararSQLite(m_db, sql, SQLITE_PREPARE_PERSISTENT, &novo->st); !e.ok()) {
        *erro = std::move(e);
        return nullptr;
    }
    if (m_comandos.size() >= m_limite)
        esquecer();
    novo->lugar = sql.constData();
    const auto novoKept = m_comandos.emplace(textoGuardado(sql), std::move(novo)).first;
    m_porEndereco[sql.constData()] = &*novoKept;
    return novoKept->second.get();
}

ErroBanco ComandosPreparadosSQLite::rodar(
    const QString &sql, const QVariantList &valores, Registros *linhas)
{
    ErroBanco erro;
    Comando *c = preparar(sql, &erro);
    if (!c)
        return erro;
    sqlite3_stmt *st = c->st;
    if (sqlite3_bind_parameter_count(st) != valores.size()) {
        erro = ErroBanco::de(QSqlError(QString(), QStringLiteral("Parameter count mismatch"),
                                 QSqlError::StatementError),
            Motor::SQLite);
        soltar(sql);
        return erro;
    }
    bool copiasGrandes = false;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const QVariant &v = valores.at(i);
        copiasGrandes = copiasGrandes || copiaGrande(v);
        const bool deData = v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate
            || v.typeId() == QMetaType::QTime;
        if (ligarValorSQLite(st, int(i + 1), deData ? m_dialeto.valorParaBanco(v) : v)
            != SQLITE_OK) {
            erro = erroDoMotor("Unable to bind parameters", false);
            sqlite3_clear_bindings(st);
            soltar(sql);
            return erro;
        }
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!linhas)
            continue;
        const int n = sqlite3_data_count(st);
        QList<QVariant> linha;
        linha.reserve(n);
        for (int col = 0; col < n; ++col)
            linha << valorColunaSQLite(st, col);
        linhas->m_linhas << std::move(linha);
    }
    if (rc != SQLITE_DONE) {
        erro = erroDoMotor("Unable to fetch row", true, st);
        // A failure may leave the statement unusable: it goes, and the next
        // run of the text prepares it anew.
        soltar(sql);
        return erro;
    }
    if (linhas) {
        c->lerNomes();
        linhas->m_nomes = c->nomes;
        linhas->m_indices = c->indices;
    }
    // Released now, not at the next run: a reset statement holds no read,
    // and no blob or long text of its values (the short ones are replaced at
    // the next run, which binds every value).
    sqlite3_reset(st);
    if (copiasGrandes)
        sqlite3_clear_bindings(st);
    return {};
}

Registros ComandosPreparadosSQLite::consultar(const QString &sql, const QVariantList &valores)
{
    Registros r;
    if (ErroBanco e = rodar(sql, valores, &r); !e.ok())
        return Registros(std::move(e));
    return r;
}

ErroBanco ComandosPreparadosSQLite::executar(
    const QString &sql, const QVariantList &valores, int *linhasAfetadas)
{
    ErroBanco e = rodar(sql, valores, nullptr);
    *linhasAfetadas = e.ok() ? sqlite3_changes(m_db) : -1;
    return e;
}

} // namespace platform::database
