/*
 * Creates a PostgreSQL database when it is missing, and fills an empty database from an Esquema.
 * The two steps are separate: criarBancoPostgreSQL works through its own connection to the server,
 * while criarEsquema needs one already open on the target database. Errors come back as ErroBanco
 * values, and the first one ends the work.
 */
#include "CriacaoBanco.h"

#include "Catalogo.h"
#include "Transacao.h"

#include <QRegularExpression>

namespace platform::database {

namespace {

ErroBanco executarTodos(Conexao &c, const QStringList &comandos)
{
    for (const auto &sql : comandos) {
        const Execucao r = c.executar(sql);
        if (!r.ok()) {
            ErroBanco e = r.erro;
            // The message carries the start of the failing statement, blanks collapsed and cut at
            // 200 characters.
            e.mensagem += QStringLiteral(" [") + sql.simplified().left(200) + QLatin1Char(']');
            return e;
        }
    }
    return {};
}

ErroBanco inserirLinhas(Conexao &c, const QList<LinhaFixa> &linhas)
{
    for (const auto &l : linhas) {
        QStringList marcas;
        // One mark per column, so three columns give "?, ?, ?"; the values must stand in the same
        // order as the column names.
        for (qsizetype i = 0; i < l.colunas.size(); ++i)
            marcas << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO ") + l.tabela + QStringLiteral(" (")
            + l.colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
            + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
        const Execucao r = c.executar(sql, l.valores);
        if (!r.ok())
            return r.erro;
    }
    return {};
}

} // namespace

bool nomeDeBancoValido(const QString &nome)
{
    // One first character plus up to 62 more makes 63, the longest identifier PostgreSQL keeps by
    // default.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return valido.match(nome).hasMatch();
}

ErroBanco criarEsquema(Conexao &c, const Esquema &esquema)
{
    // The column types and names were already chosen for one engine when the schema was described.
    if (c.motor() != esquema.motor())
        return ErroBanco::outro(QStringLiteral("the schema description is for another engine"));
    ErroBanco erro;
    const QStringList existentes = tabelasDoBanco(c, &erro);
    if (!erro.ok())
        return erro;
    if (!existentes.isEmpty())
        return ErroBanco::outro(QStringLiteral("the database is not empty: it holds ")
            + QString::number(existentes.size()) + QStringLiteral(" tables"));
    Transacao t(c);
    if (!t.erro().ok())
        return t.erro();
    QStringList comandos = c.dialeto().preparar(esquema.tabelas());
    for (const auto &tabela : esquema.tabelas())
        comandos += c.dialeto().criarTabela(tabela);
    // A second pass, because a foreign key may point to a table that comes later in the list.
    for (const auto &tabela : esquema.tabelas())
        comandos += c.dialeto().chavesEstrangeiras(tabela);
    if (erro = executarTodos(c, comandos); !erro.ok())
        return erro;
    if (erro = inserirLinhas(c, esquema.linhasFixas()); !erro.ok())
        return erro;
    return t.confirmar();
}

ErroBanco criarBancoPostgreSQL(const ParametrosConexao &parametros, bool *criado)
{
    if (criado)
        *criado = false;
    if (!nomeDeBancoValido(parametros.banco))
        return ErroBanco::outro(
            QStringLiteral("invalid database name \"") + parametros.banco + QLatin1Char('"'));
    ParametrosConexao servidor = parametros;
    // A connection needs an existing database, and the wanted one may not exist yet.
    servidor.banco = QStringLiteral("postgres");
    Conexao c;
    if (ErroBanco e = c.abrir(servidor); !e.ok())
        return e;
    if (c.motor() != Motor::PostgreSQL)
        return ErroBanco::outro(QStringLiteral("not a PostgreSQL provider"));
    // PostgreSQL folds the unquoted name in CREATE DATABASE to lower case: "Loja" is stored as
    // "loja", so the search must use that form.
    Registros r = c.consultar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
        { parametros.banco.toLower() });
    if (!r.ok())
        return r.erro();
    // An existing database counts as success, with criado left false.
    if (!r.vazio())
        return {};
    // The name was checked above: a statement cannot take it as a parameter.
    const Execucao e = c.executar(QStringLiteral("CREATE DATABASE ") + parametros.banco
        + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    if (e.ok() && criado)
        *criado = true;
    return e.erro;
}

} // namespace platform::database
