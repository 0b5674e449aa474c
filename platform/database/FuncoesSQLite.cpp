#include "FuncoesSQLite.h"

#include <QSqlDriver>
#include <QVariant>

#include <algorithm>

#include <sqlite3.h>

namespace platform::database {

namespace {

int compararUnicode(QByteArrayView a, QByteArrayView b)
{
    const int r = QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QString textoDe(sqlite3_value *v)
{
    const auto *dados = static_cast<const char16_t *>(sqlite3_value_text16(v));
    const int bytes = sqlite3_value_bytes16(v);
    return dados ? QString::fromUtf16(dados, bytes / 2) : QString();
}

// Registered for UTF-8, the databases' encoding: SQLite prefers a collation
// of the database's own encoding, so a UTF-16 one would not replace its own.
int compararSemCaixa(void *, int tamanhoA, const void *a, int tamanhoB, const void *b)
{
    return compararTextoSemCaixa(QByteArrayView(static_cast<const char *>(a), tamanhoA),
        QByteArrayView(static_cast<const char *>(b), tamanhoB));
}

// Matches from position p of the pattern and t of the text; both already
// case-folded.
bool casar(QStringView padrao, QStringView texto, QChar escape)
{
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype voltaP = -1;
    qsizetype voltaT = -1;
    while (t < texto.size()) {
        if (p < padrao.size()) {
            const QChar c = padrao.at(p);
            if (!escape.isNull() && c == escape && p + 1 < padrao.size()) {
                if (padrao.at(p + 1) == texto.at(t)) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (c == QLatin1Char('%')) {
                voltaP = ++p;
                voltaT = t;
                continue;
            } else if (c == QLatin1Char('_') || c == texto.at(t)) {
                ++p;
                ++t;
                continue;
            }
        }
        if (voltaP < 0)
            return false;
        p = voltaP;
        t = ++voltaT;
    }
    while (p < padrao.size() && padrao.at(p) == QLatin1Char('%'))
        ++p;
    return p == padrao.size();
}

void funcaoLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QChar escape;
    if (argc == 3) {
        const QString e = textoDe(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    // like(X, Y) is "Y LIKE X".
    sqlite3_result_int(ctx, casaLike(textoDe(argv[0]), textoDe(argv[1]), escape) ? 1 : 0);
}

} // namespace

int compararTextoSemCaixa(QByteArrayView a, QByteArrayView b)
{
    // Most texts an index sorts (names, card numbers, bar codes) are ASCII,
    // where folding the case is lowering the letters A to Z; the first byte
    // outside ASCII before the texts differ sends the pair to the full
    // comparison. This runs for every comparison of a sort by such a column.
    const qsizetype comum = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < comum; ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if ((ca | cb) & 0x80)
            return compararUnicode(a, b);
        if (ca == cb)
            continue;
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Equal up to the shorter one, which comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool casaLike(const QString &padrao, const QString &texto, QChar escape)
{
    return casar(padrao.toCaseFolded(), texto.toCaseFolded(),
        escape.isNull() ? escape : escape.toCaseFolded());
}

bool instalarFuncoesSQLite(const QSqlDatabase &banco, QString *erro)
{
    const QVariant handle = banco.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        *erro = QStringLiteral("no SQLite handle on the connection");
        return false;
    }
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, compararSemCaixa);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "like", 2, flags, nullptr, funcaoLike, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "like", 3, flags, nullptr, funcaoLike, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *erro = QStringLiteral("cannot install the SQLite text functions: ")
            + QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

} // namespace platform::database
