/*
 * Writes a database's schema as text in one vocabulary, whichever engine holds it. The text starts
 * either from a declared description or from the catalog of an open connection, read by the reader
 * for its engine. Both routes fill a TextoEsquema and end in montarTexto, which gives the final
 * text. Listing the table names stands apart: it queries the catalog directly and builds no schema
 * text.
 */
#include "Catalogo.h"

#include "TextoEsquema.h"

namespace platform::database {

// Readers of each engine's catalog (CatalogoSQLite.cpp, CatalogoPostgreSQL.cpp).
std::optional<TextoEsquema> lerCatalogoSQLite(Conexao &conexao, ErroBanco *erro);
std::optional<TextoEsquema> lerCatalogoPostgreSQL(Conexao &conexao, ErroBanco *erro);

// Only Texto and Bytes carry their size: a Texto of tamanho 50 gives "text(50)". The switch has no
// default label, so a compiler that warns about unhandled enumerators can point out a new Tipo.
QString palavraDoTipo(const DefinicaoColuna &d)
{
    const QString n = QStringLiteral("(") + QString::number(d.tamanho) + QLatin1Char(')');
    switch (d.tipo) {
    case Tipo::SimNao:
        return QStringLiteral("yesno");
    case Tipo::Byte:
        return QStringLiteral("byte");
    case Tipo::Curto:
        return QStringLiteral("short");
    case Tipo::Inteiro:
        return QStringLiteral("long");
    case Tipo::Grande:
        return QStringLiteral("big");
    case Tipo::AutoNumero:
        return QStringLiteral("counter");
    case Tipo::AutoNumeroGrande:
        return QStringLiteral("bigcounter");
    case Tipo::Simples:
        return QStringLiteral("single");
    case Tipo::Duplo:
        return QStringLiteral("double");
    case Tipo::Texto:
        return QStringLiteral("text") + n;
    case Tipo::Memo:
        return QStringLiteral("memo");
    case Tipo::DataHora:
        return QStringLiteral("datetime");
    case Tipo::Binario:
        return QStringLiteral("binary");
    case Tipo::Bytes:
        return QStringLiteral("bytes") + n;
    }
    return {};
}

namespace {

QString textoDoPadrao(const DefinicaoColuna &d)
{
    if (!d.padrao.isValid())
        return {};
    // Decided by the column's type before the variant's: a default held as the number 1 reads
    // "true", the same as a bool.
    if (d.tipo == Tipo::SimNao)
        return d.padrao.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // The quotes keep a text default apart from a number: '0' against 0.
    if (d.padrao.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + d.padrao.toString() + QLatin1Char('\'');
    return d.padrao.toString();
}

// Keeps the columns in index order, which is part of what the index means.
QStringList nomesDoIndice(const Indice &ix)
{
    QStringList nomes;
    for (const auto &c : ix.colunas)
        nomes << (c.descendente ? c.nome + QStringLiteral(" desc") : c.nome);
    return nomes;
}

QString acoes(Cascata c)
{
    switch (c) {
    case Cascata::Nenhuma:
        return {};
    case Cascata::Exclusao:
        return QStringLiteral(" on delete cascade");
    case Cascata::AtualizacaoEExclusao:
        return QStringLiteral(" on update cascade on delete cascade");
    }
    return {};
}

TextoTabela textoDaTabela(const Tabela &t, Motor motor)
{
    TextoTabela tt;
    for (const auto &c : t.colunas) {
        const auto &d = c.definicao;
        // SQLite has 64-bit row ids only: both autonumbers are one kind there.
        DefinicaoColuna vista = d;
        if (motor == Motor::SQLite && d.tipo == Tipo::AutoNumeroGrande)
            vista.tipo = Tipo::AutoNumero;
        // Only the type word comes from the adjusted copy: AutoNumeroGrande reads "counter" on
        // SQLite and "bigcounter" on PostgreSQL.
        tt.colunas << linhaColuna(
            c.nome, palavraDoTipo(vista), d.autoNumero(), d.nulo, textoDoPadrao(d));
    }
    if (t.chavePrimaria)
        tt.chave = linhaChave(t.chavePrimaria->nome, nomesDoIndice(*t.chavePrimaria));
    for (const auto &ix : t.indices)
        tt.restricoes << linhaIndice(ix.nome, ix.unico, nomesDoIndice(ix));
    for (const auto &fk : t.estrangeiras)
        tt.restricoes << linhaReferencia(
            fk.nome, fk.colunas, fk.tabelaPai, fk.colunasPai, acoes(fk.cascata));
    return tt;
}

} // namespace

QString textoDoEsquema(const Esquema &esquema)
{
    TextoEsquema texto;
    // The lower-case key makes Pessoas and PESSOAS the same table.
    for (const auto &t : esquema.tabelas())
        texto.insert(t.nome.toLower(), textoDaTabela(t, esquema.motor()));
    return montarTexto(texto);
}

std::optional<QString> textoDoBanco(Conexao &conexao, ErroBanco *erro)
{
    const auto texto = conexao.motor() == Motor::SQLite ? lerCatalogoSQLite(conexao, erro)
                                                        : lerCatalogoPostgreSQL(conexao, erro);
    // A failed read gives no text at all, so it cannot pass for a database without tables.
    if (!texto)
        return std::nullopt;
    return montarTexto(*texto);
}

QStringList tabelasDoBanco(Conexao &conexao, ErroBanco *erro)
{
    // substr compares the underscore literally; in a LIKE pattern it would match any character. On
    // PostgreSQL, relkind keeps ordinary and partitioned tables, leaving out views and indexes.
    const QString sql = conexao.motor() == Motor::SQLite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                         "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name")
        : QStringLiteral(
            "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') ORDER BY c.relname");
    Registros r = conexao.consultar(sql);
    // Written on success too, replacing an earlier error; an empty list alone does not tell
    // failure from no tables.
    if (erro)
        *erro = r.erro();
    QStringList nomes;
    for (; !r.eof(); r.proximo())
        nomes << r.valor(0).toString();
    return nomes;
}

} // namespace platform::database
