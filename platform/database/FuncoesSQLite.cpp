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

// Registered for UTF-8, the databases' encoding: SQLite prefers a collation
// of the database's own encoding, so a UTF-16 one would not replace its own.
int compararSemCaixa(void *, int tamanhoA, const void *a, int tamanhoB, const void *b)
{
    return compararTextoSemCaixa(QByteArrayView(static_cast<const char *>(a), tamanhoA),
        QByteArrayView(static_cast<const char *>(b), tamanhoB));
}

char minusculaAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool soAscii(const char *texto, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        if (static_cast<unsigned char>(texto[i]) & 0x80)
            return false;
    }
    return true;
}

// The match itself over units of either kind; igual compares a pattern unit
// with a text unit. A trailing escape character stands for itself.
template<typename Unidade, typename Igual>
bool casar(const Unidade *padrao, qsizetype tamanhoPadrao, const Unidade *texto,
    qsizetype tamanhoTexto, const Unidade *escape, Igual igual)
{
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype voltaP = -1;
    qsizetype voltaT = -1;
    while (t < tamanhoTexto) {
        if (p < tamanhoPadrao) {
            const Unidade c = padrao[p];
            if (escape && igual(c, *escape) && p + 1 < tamanhoPadrao) {
                if (igual(padrao[p + 1], texto[t])) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (c == Unidade('%')) {
                voltaP = ++p;
                voltaT = t;
                continue;
            } else if (c == Unidade('_') || igual(c, texto[t])) {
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
    while (p < tamanhoPadrao && padrao[p] == Unidade('%'))
        ++p;
    return p == tamanhoPadrao;
}

bool casarDobrados(const QString &padrao, const QString &texto, QChar escape)
{
    const QString p = padrao.toCaseFolded();
    const QString t = texto.toCaseFolded();
    const char16_t e = escape.toCaseFolded().unicode();
    const auto *unidadesP = reinterpret_cast<const char16_t *>(p.utf16());
    const auto *unidadesT = reinterpret_cast<const char16_t *>(t.utf16());
    return casar(unidadesP, p.size(), unidadesT, t.size(), escape.isNull() ? nullptr : &e,
        [](char16_t a, char16_t b) { return a == b; });
}

// Pattern and text as the database stores them (UTF-8): when both are ASCII
// (most names, documents and card numbers) they are matched as they are,
// the case of A to Z folded on the way, with no conversion; this runs for
// every row a LIKE filters.
bool casaLikeUtf8(QByteArrayView padrao, QByteArrayView texto, QChar escape)
{
    if (escape.unicode() < 0x80 && soAscii(padrao.data(), int(padrao.size()))
        && soAscii(texto.data(), int(texto.size()))) {
        const char e = minusculaAscii(char(escape.unicode()));
        return casar(padrao.data(), padrao.size(), texto.data(), texto.size(),
            escape.isNull() ? nullptr : &e,
            [](char a, char b) { return minusculaAscii(a) == minusculaAscii(b); });
    }
    return casarDobrados(QString::fromUtf8(padrao), QString::fromUtf8(texto), escape);
}

QByteArrayView bytesDe(sqlite3_value *v)
{
    return QByteArrayView(
        reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void funcaoLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QChar escape;
    if (argc == 3) {
        const QString e = QString::fromUtf8(bytesDe(argv[2]));
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    // like(X, Y) is "Y LIKE X".
    sqlite3_result_int(ctx, casaLikeUtf8(bytesDe(argv[0]), bytesDe(argv[1]), escape) ? 1 : 0);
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
    return casaLikeUtf8(padrao.toUtf8(), texto.toUtf8(), escape);
}

sqlite3 *handleSQLite(const QSqlDatabase &banco)
{
    const QVariant handle = banco.isValid() ? banco.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool definirEsperaSQLite(const QSqlDatabase &banco, int ms)
{
    sqlite3 *db = handleSQLite(banco);
    return db && sqlite3_busy_timeout(db, std::max(0, ms)) == SQLITE_OK;
}

bool instalarFuncoesSQLite(const QSqlDatabase &banco, QString *erro)
{
    sqlite3 *db = handleSQLite(banco);
    if (!db) {
        *erro = QStringLiteral("no SQLite handle on the connection");
        return false;
    }
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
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
