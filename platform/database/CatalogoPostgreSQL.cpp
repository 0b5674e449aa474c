// What a PostgreSQL database reports of its schema, in the text form of
// Catalogo.h.

#include "Conexao.h"
#include "TextoEsquema.h"

#include <QRegularExpression>

namespace platform::database {

namespace {

// Turns a type as format_type prints it into the word of the text form. The tests go from the most
// specific to the plain table, and a type none of them knows comes back unchanged, so it stays
// visible in a diff under the engine's own name.
QString palavraPostgreSQL(const QString &tipo, bool identidade)
{
    // The length of a sized column is part of its domain's name: texto_16 gives text(16) and
    // binario_8 gives bytes(8). The anchors keep a domain whose name merely contains such a piece
    // from matching.
    static const QRegularExpression dominio(QStringLiteral("^(texto|binario)_(\\d+)$"));
    if (const auto m = dominio.match(tipo); m.hasMatch())
        return (m.captured(1) == QLatin1String("texto") ? QStringLiteral("text(")
                                                        : QStringLiteral("bytes("))
            + m.captured(2) + QLatin1Char(')');
    // Only integer and bigint look at identidade; a column of another type keeps its plain word
    // even when it is an identity.
    if (tipo == QLatin1String("integer"))
        return identidade ? QStringLiteral("counter") : QStringLiteral("long");
    if (tipo == QLatin1String("bigint"))
        return identidade ? QStringLiteral("bigcounter") : QStringLiteral("big");
    // The keys must be the long spellings of format_type, "double precision" and not "float8". A
    // timestamp with a precision is printed as "timestamp(3) without time zone", misses its key
    // and goes through as it is.
    static const QMap<QString, QString> simples {
        { QStringLiteral("boolean"), QStringLiteral("yesno") },
        { QStringLiteral("byte"), QStringLiteral("byte") },
        { QStringLiteral("smallint"), QStringLiteral("short") },
        { QStringLiteral("real"), QStringLiteral("single") },
        { QStringLiteral("double precision"), QStringLiteral("double") },
        { QStringLiteral("citext"), QStringLiteral("memo") },
        { QStringLiteral("timestamp without time zone"), QStringLiteral("datetime") },
        { QStringLiteral("bytea"), QStringLiteral("binary") },
    };
    return simples.value(tipo, tipo);
}

// Dropped columns stay in pg_attribute and system columns have numbers below 1, so both are
// filtered out. The left join keeps columns without a default. The order by attnum matters: the
// reader appends lines as rows come, which makes it the column order of the text.
constexpr auto SqlColunas = R"(
SELECT c.relname AS tabela, a.attname AS coluna, format_type(a.atttypid, a.atttypmod) AS tipo,
       a.attnotnull AS naonulo, pg_get_expr(d.adbin, d.adrelid) AS padrao, a.attidentity <> '' AS identidade
FROM pg_attribute a
JOIN pg_class c ON c.oid = a.attrelid
JOIN pg_namespace n ON n.oid = c.relnamespace
LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped
ORDER BY c.relname, a.attnum)";

// conkey and confkey hold column numbers in key order; WITH ORDINALITY carries that order into
// string_agg, so a key (b, a) comes out as "b,a" whatever the table's own order. Primary and
// unique keys have no parent table, hence the left join on p.
constexpr auto SqlRestricoes = R"(
SELECT c.relname AS tabela, k.conname AS nome, k.contype AS tipo, p.relname AS pai,
       k.confupdtype AS atualiza, k.confdeltype AS exclui,
       (SELECT string_agg(a.attname, ',' ORDER BY x.ord) FROM unnest(k.conkey) WITH ORDINALITY x(att, ord)
        JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = x.att) AS colunas,
       (SELECT string_agg(a.attname, ',' ORDER BY x.ord) FROM unnest(k.confkey) WITH ORDINALITY x(att, ord)
        JOIN pg_attribute a ON a.attrelid = k.confrelid AND a.attnum = x.att) AS colunaspai
FROM pg_constraint k
JOIN pg_class c ON c.oid = k.conrelid
JOIN pg_namespace n ON n.oid = c.relnamespace
LEFT JOIN pg_class p ON p.oid = k.confrelid
WHERE n.nspname = current_schema() AND k.contype IN ('p', 'u', 'f'))";

// Bit 1 of indoption marks a descending column. That vector counts from 0 and ORDINALITY from 1,
// hence k.ord - 1. Indexes that back a primary or unique constraint are left out because
// SqlRestricoes already reports them, and they would otherwise be listed twice.
constexpr auto SqlIndices = R"(
SELECT t.relname AS tabela, i.relname AS nome, x.indisunique AS unico,
       (SELECT string_agg(a.attname || CASE WHEN (x.indoption[k.ord - 1] & 1) = 1 THEN ' desc' ELSE '' END,
                          ',' ORDER BY k.ord)
        FROM unnest(x.indkey::int2[]) WITH ORDINALITY k(att, ord)
        JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.att) AS colunas
FROM pg_index x
JOIN pg_class i ON i.oid = x.indexrelid
JOIN pg_class t ON t.oid = x.indrelid
JOIN pg_namespace n ON n.oid = t.relnamespace
WHERE n.nspname = current_schema()
  AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid AND k.contype IN ('p', 'u', 'x')))";

// Writes one action of a foreign key with a leading blank, so that two results can simply be
// joined: "c" with "update" gives " on update cascade". The code for no action, "a", is not in the
// map and gives an empty text, which leaves the clause out.
QString acao(const QString &codigo, const char *quando)
{
    static const QMap<QString, QString> nomes { { QStringLiteral("c"), QStringLiteral("cascade") },
        { QStringLiteral("r"), QStringLiteral("restrict") },
        { QStringLiteral("n"), QStringLiteral("set null") },
        { QStringLiteral("d"), QStringLiteral("set default") } };
    const QString nome = nomes.value(codigo);
    return nome.isEmpty()
        ? QString()
        : QStringLiteral(" on ") + QLatin1String(quando) + QLatin1Char(' ') + nome;
}

// Skipping empty parts makes an empty text an empty list, not a list of one empty name.
QStringList separar(const QString &lista)
{
    return lista.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Adds keys, references and indexes to the tables in texto. It writes to erro without a check, so
// the caller must pass a valid pointer.
bool lerRestricoes(Conexao &c, TextoEsquema &texto, ErroBanco *erro)
{
    Registros r = c.consultar(QString::fromLatin1(SqlRestricoes));
    // The comma expression stores the error first and then returns false; the other readers leave
    // the same way.
    if (!r.ok())
        return *erro = r.erro(), false;
    for (; !r.eof(); r.proximo()) {
        const QString tabela = r.texto(QStringLiteral("tabela"));
        const QString nome = Dialeto::nomeLogico(tabela, r.texto(QStringLiteral("nome")));
        const QString tipo = r.texto(QStringLiteral("tipo"));
        const QStringList colunas = separar(r.texto(QStringLiteral("colunas")));
        // The key must be lowered just as lerCatalogoPostgreSQL lowers it, or the constraints
        // would land in an entry apart from the table's columns. The name as the engine spells it
        // still goes to nomeLogico.
        TextoTabela &tt = texto[tabela.toLower()];
        // A table has at most one primary key, so it is assigned, while the others are appended.
        // The query lets in only p, u and f, which makes the last branch the foreign keys.
        if (tipo == QLatin1String("p"))
            tt.chave = linhaChave(nome, colunas);
        else if (tipo == QLatin1String("u"))
            tt.restricoes << linhaIndice(nome, true, colunas);
        else
            tt.restricoes << linhaReferencia(nome, colunas, r.texto(QStringLiteral("pai")),
                separar(r.texto(QStringLiteral("colunaspai"))),
                acao(r.texto(QStringLiteral("atualiza")), "update")
                    + acao(r.texto(QStringLiteral("exclui")), "delete"));
    }
    // A unique index made on its own gets the same form of line as a unique constraint above, so
    // the text does not tell the two apart.
    Registros ix = c.consultar(QString::fromLatin1(SqlIndices));
    if (!ix.ok())
        return *erro = ix.erro(), false;
    for (; !ix.eof(); ix.proximo()) {
        const QString tabela = ix.texto(QStringLiteral("tabela"));
        // The direction is already inside each part: "a,b desc" splits into "a" and "b desc".
        texto[tabela.toLower()].restricoes << linhaIndice(
            Dialeto::nomeLogico(tabela, ix.texto(QStringLiteral("nome"))),
            ix.booleano(QStringLiteral("unico")), separar(ix.texto(QStringLiteral("colunas"))));
    }
    return true;
}

} // namespace

// Reads the columns first and then lets lerRestricoes complete the same tables. The first query
// that fails ends the reading, and what was gathered so far is dropped rather than returned in
// part.
std::optional<TextoEsquema> lerCatalogoPostgreSQL(Conexao &c, ErroBanco *erro)
{
    ErroBanco local;
    // The caller may pass no erro, but the code below writes through e unconditionally, so a local
    // one takes its place.
    ErroBanco *e = erro ? erro : &local;
    Registros r = c.consultar(QString::fromLatin1(SqlColunas));
    if (!r.ok())
        return *e = r.erro(), std::nullopt;
    TextoEsquema texto;
    for (; !r.eof(); r.proximo()) {
        const bool identidade = r.booleano(QStringLiteral("identidade"));
        // The type's word is needed before the line is built, because padraoCanonico takes that
        // word and not PostgreSQL's spelling.
        const QString tipo = palavraPostgreSQL(r.texto(QStringLiteral("tipo")), identidade);
        texto[r.texto(QStringLiteral("tabela")).toLower()].colunas
            << linhaColuna(r.texto(QStringLiteral("coluna")), tipo, identidade,
                   !r.booleano(QStringLiteral("naonulo")),
                   padraoCanonico(r.texto(QStringLiteral("padrao")), tipo));
    }
    if (!lerRestricoes(c, texto, e))
        return std::nullopt;
    return texto;
}

} // namespace platform::database
