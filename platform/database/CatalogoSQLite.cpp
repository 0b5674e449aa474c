// What a SQLite database reports of its schema, in the text form of Catalogo.h.

#include "Conexao.h"
#include "TextoEsquema.h"

#include "DefinicaoSQLite.h"

#include <QRegularExpression>

namespace platform::database {

namespace {

using definicaoSQLite::nomeDaChave;
using definicaoSQLite::nomesDasReferencias;

// A type as a CREATE TABLE declares it, beside its word in the text form.
struct TipoSQLite
{
    const char *declarado;
    const char *palavra;
};

// SQLite keeps the declared type as it was written, so these are compared as whole names. INTEGER
// is not among them: unless it is an autonumber, such a column comes out as "integer".
constexpr TipoSQLite TiposSQLite[] = {
    { "BOOLEAN", "yesno" },
    { "TINYINT", "byte" },
    { "SMALLINT", "short" },
    { "INT", "long" },
    { "BIGINT", "big" },
    { "REAL", "single" },
    { "DOUBLE", "double" },
    { "TEXT", "memo" },
    { "DATETIME", "datetime" },
    { "BLOB", "binary" },
};

// An autonumber is settled before the declared type is looked at. After that come the sized types,
// then the table, and a type found in neither is returned in lower case.
QString palavraSQLite(const QString &declarado, bool autoNumero)
{
    if (autoNumero)
        return QStringLiteral("counter");
    // VARCHAR(16) gives text(16) and blob(8) gives bytes(8). A BLOB without a length does not
    // match here and becomes binary through the table.
    static const QRegularExpression comTamanho(
        QStringLiteral("^(VARCHAR|BLOB)\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = comTamanho.match(declarado); m.hasMatch()) {
        const bool texto
            = m.captured(1).compare(QLatin1String("VARCHAR"), Qt::CaseInsensitive) == 0;
        return (texto ? QStringLiteral("text(") : QStringLiteral("bytes(")) + m.captured(2)
            + QLatin1Char(')');
    }
    for (const auto &t : TiposSQLite) {
        if (declarado.compare(QLatin1String(t.declarado), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t.palavra);
    }
    return declarado.toLower();
}

bool lerColunas(
    Conexao &c, const QString &tabela, const QString &sql, TextoTabela &tt, ErroBanco *erro)
{
    Registros r = c.consultar(
        QStringLiteral("SELECT * FROM pragma_table_info(?) ORDER BY cid"), { tabela });
    if (!r.ok())
        return *erro = r.erro(), false;
    // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, so the word in the statement,
    // together with those two tests on the column, finds the autonumber.
    const bool temAutoIncremento
        = sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    QStringList chave;
    bool chaveAutoNumero = false;
    for (; !r.eof(); r.proximo()) {
        const QString declarado = r.texto(QStringLiteral("type"));
        // pk is 0 for a column outside the key and counts from 1 within it, so each member of a
        // composite key passes.
        const bool eChave = r.inteiro(QStringLiteral("pk")) > 0;
        const bool autoNumero = eChave && temAutoIncremento
            && declarado.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        const QString tipo = palavraSQLite(declarado, autoNumero);
        tt.colunas << linhaColuna(r.texto(QStringLiteral("name")), tipo, autoNumero,
            r.inteiro(QStringLiteral("notnull")) == 0,
            padraoCanonico(r.texto(QStringLiteral("dflt_value")), tipo));
        if (eChave)
            chave << r.texto(QStringLiteral("name"));
        chaveAutoNumero = chaveAutoNumero || autoNumero;
    }
    // Of the keys without a name, only that of an autonumber is left out; another unnamed key
    // still gets its line, with the empty name handed to nomeLogico.
    const QString nome = nomeDaChave(sql);
    // An autonumber is always the row id on SQLite: a key the table does not
    // name is no key of the description.
    if (!chave.isEmpty() && !(chaveAutoNumero && nome.isEmpty()))
        tt.chave = linhaChave(Dialeto::nomeLogico(tabela, nome), chave);
    return true;
}

bool lerIndices(Conexao &c, const QString &tabela, TextoTabela &tt, ErroBanco *erro)
{
    Registros ix = c.consultar(QStringLiteral("SELECT * FROM pragma_index_list(?)"), { tabela });
    if (!ix.ok())
        return *erro = ix.erro(), false;
    for (; !ix.eof(); ix.proximo()) {
        if (ix.texto(QStringLiteral("origin")) != QLatin1String("c"))
            continue; // made for a key, not by CREATE INDEX
        const QString nome = ix.texto(QStringLiteral("name"));
        // index_xinfo is used because index_info does not report the direction. It also lists the
        // row id that SQLite stores at the end of an index, and key = 1 keeps such columns out.
        Registros col = c.consultar(
            QStringLiteral("SELECT * FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
            { nome });
        if (!col.ok())
            return *erro = col.erro(), false;
        QStringList colunas;
        for (; !col.eof(); col.proximo())
            colunas << col.texto(QStringLiteral("name"))
                    + (col.booleano(QStringLiteral("desc")) ? QStringLiteral(" desc") : QString());
        tt.restricoes << linhaIndice(
            Dialeto::nomeLogico(tabela, nome), ix.booleano(QStringLiteral("unique")), colunas);
    }
    return true;
}

// Reads the actions from the current row without moving on. SQLite reports them as words, so
// CASCADE becomes " on update cascade", and NO ACTION is left out as it is for PostgreSQL.
QString acoesSQLite(const Registros &r)
{
    QString s;
    const QString atualiza = r.texto(QStringLiteral("on_update")).toLower();
    const QString exclui = r.texto(QStringLiteral("on_delete")).toLower();
    if (atualiza != QLatin1String("no action"))
        s += QStringLiteral(" on update ") + atualiza;
    if (exclui != QLatin1String("no action"))
        s += QStringLiteral(" on delete ") + exclui;
    return s;
}

bool lerReferencias(
    Conexao &c, const QString &tabela, const QString &sql, TextoTabela &tt, ErroBanco *erro)
{
    // A reference over several columns comes as one row per column with a shared id. The grouping
    // below needs those rows side by side and in seq order.
    Registros r = c.consultar(
        QStringLiteral("SELECT * FROM pragma_foreign_key_list(?) ORDER BY id, seq"), { tabela });
    if (!r.ok())
        return *erro = r.erro(), false;
    const auto nomes = nomesDasReferencias(sql);
    // Only the inner loop moves the cursor. It runs at least once, since id comes from the current
    // row, so the outer loop always advances.
    while (!r.eof()) {
        const qint64 id = r.inteiro(QStringLiteral("id"));
        // The parent and the actions must be read before the inner loop, which leaves the cursor
        // on the next reference or at the end.
        const QString pai = r.texto(QStringLiteral("table"));
        const QString acoes = acoesSQLite(r);
        QStringList colunas, colunasPai;
        // Rows with ids 0, 0 and 1 give two lines, the first with two columns on each side.
        for (; !r.eof() && r.inteiro(QStringLiteral("id")) == id; r.proximo()) {
            colunas << r.texto(QStringLiteral("from"));
            colunasPai << r.texto(QStringLiteral("to"));
        }
        // References are looked up by their own columns, lowered and joined with commas, as in
        // "a,b"; nomesDasReferencias must build its keys the same way.
        const QString nome = nomes.value(colunas.join(QLatin1Char(',')).toLower());
        tt.restricoes << linhaReferencia(
            Dialeto::nomeLogico(tabela, nome), colunas, pai, colunasPai, acoes);
    }
    return true;
}

} // namespace

std::optional<TextoEsquema> lerCatalogoSQLite(Conexao &c, ErroBanco *erro)
{
    ErroBanco local;
    ErroBanco *e = erro ? erro : &local;
    // Leaves out SQLite's own tables, such as the sqlite_sequence that AUTOINCREMENT brings. In a
    // LIKE pattern the underscore would match any character; substr compares it exactly.
    Registros tabelas
        = c.consultar(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                     "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"));
    if (!tabelas.ok())
        return *e = tabelas.erro(), std::nullopt;
    TextoEsquema texto;
    for (; !tabelas.eof(); tabelas.proximo()) {
        const QString nome = tabelas.texto(QStringLiteral("name"));
        const QString sql = tabelas.texto(QStringLiteral("sql"));
        TextoTabela tt;
        // The three fill the same tt, and the short circuit keeps the first error from being
        // overwritten by a later reader. Indexes go into restricoes ahead of references.
        if (!lerColunas(c, nome, sql, tt, e) || !lerIndices(c, nome, tt, e)
            || !lerReferencias(c, nome, sql, tt, e))
            return std::nullopt;
        texto.insert(nome.toLower(), tt);
    }
    return texto;
}

} // namespace platform::database
