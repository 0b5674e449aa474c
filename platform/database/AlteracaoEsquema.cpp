#include "AlteracaoEsquema.h"

#include "Transacao.h"

namespace platform::database {

namespace {

ErroBanco comComando(ErroBanco erro, const QString &sql)
{
    if (!erro.ok())
        erro.mensagem += QStringLiteral(" [") + sql.simplified().left(300) + QLatin1Char(']');
    return erro;
}

bool usaColuna(const QList<ColunaIndice> &colunas, const QString &nome)
{
    for (const auto &c : colunas) {
        if (mesmoNome(c.nome, nome))
            return true;
    }
    return false;
}

} // namespace

bool AlteracaoEsquema::tabelaGrande(const QString &tabela, int apartirDe)
{
    const Registros linhas
        = m_conexao.consultar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM ") + tabela
            + QStringLiteral(" LIMIT %1) AS linhas").arg(apartirDe));
    return linhas.ok() && !linhas.vazio() && linhas.valor(0).toLongLong() >= apartirDe;
}

// " DEFAULT x" as the dialect writes it after the column's type (PostgreSQL
// has no checks after it).
QString AlteracaoEsquema::textoPadrao(const Coluna &coluna) const
{
    const QString def = m_conexao.dialeto().definicaoColuna(coluna);
    const qsizetype p = def.indexOf(QStringLiteral(" DEFAULT "));
    return p < 0 ? QString() : def.mid(p);
}

AlteracaoEsquema::AlteracaoEsquema(Conexao &conexao)
    : m_conexao(conexao)
{ }

ErroBanco AlteracaoEsquema::executar(const QString &sql, const QVariantList &valores)
{
    return comComando(m_conexao.executar(sql, valores).erro, sql);
}

ErroBanco AlteracaoEsquema::executarTodos(const QStringList &comandos)
{
    for (const auto &sql : comandos) {
        if (ErroBanco e = executar(sql); !e.ok())
            return e;
    }
    return {};
}

// PostgreSQL keeps a text's limit in a domain per length: one must exist
// before a column of a new length is made.
ErroBanco AlteracaoEsquema::prepararTipos(const QList<Coluna> &colunas)
{
    if (motor() != Motor::PostgreSQL)
        return {};
    Tabela t;
    t.colunas = colunas;
    QStringList comandos = m_conexao.dialeto().preparar({ t });
    // The extension comes with the database; asking again only fills the
    // server's log with notices.
    if (!m_extensaoPronta) {
        Registros r = m_conexao.consultar(
            QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'"));
        m_extensaoPronta = r.ok() && !r.vazio();
    }
    if (m_extensaoPronta)
        comandos.removeIf(
            [](const QString &c) { return c.startsWith(QLatin1String("CREATE EXTENSION")); });
    return executarTodos(comandos);
}

ErroBanco AlteracaoEsquema::criarTabela(const Tabela &tabela)
{
    if (ErroBanco e = prepararTipos(tabela.colunas); !e.ok())
        return e;
    const Dialeto &d = m_conexao.dialeto();
    return executarTodos(d.criarTabela(tabela) + d.chavesEstrangeiras(tabela));
}

ErroBanco AlteracaoEsquema::removerTabela(const QString &tabela)
{
    return executar(QStringLiteral("DROP TABLE ") + tabela);
}

ErroBanco AlteracaoEsquema::renomearTabela(const QString &de, const QString &para)
{
    return executar(QStringLiteral("ALTER TABLE ") + de + QStringLiteral(" RENAME TO ") + para);
}

ErroBanco AlteracaoEsquema::adicionarColuna(const QString &tabela, const Coluna &coluna)
{
    if (ErroBanco e = prepararTipos({ coluna }); !e.ok())
        return e;
    // SQLite adds a required column in place only when it has a default.
    if (motor() == Motor::SQLite && !coluna.definicao.nulo && !coluna.definicao.padrao.isValid())
        return reconstruirTabela(tabela, { etapaAdicionarColuna(coluna) });
    // SQLite reads every row of the table against all of its checks when a
    // column comes with one. A column without a default is Null in every row
    // already there, which no check refuses: the rows need no reading.
    if (motor() == Motor::SQLite && coluna.definicao.nulo && !coluna.definicao.padrao.isValid()) {
        if (ErroBanco e; adicionarColunaSemLerLinhas(tabela, coluna, &e) || !e.ok())
            return e;
        if (ErroBanco e = executar(QStringLiteral("PRAGMA ignore_check_constraints = ON")); !e.ok())
            return e;
        const ErroBanco e = executar(m_conexao.dialeto().adicionarColuna(tabela, coluna));
        const ErroBanco religar = executar(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
        return e.ok() ? religar : e;
    }
    // A nullable column added with a default leaves the rows already there
    // empty, as the older server did; PostgreSQL would fill them with it.
    if (motor() == Motor::PostgreSQL && coluna.definicao.nulo
        && coluna.definicao.padrao.isValid()) {
        Coluna semPadrao = coluna;
        semPadrao.definicao.padrao = QVariant();
        if (ErroBanco e = adicionarColunaNula(tabela, semPadrao); !e.ok())
            return e;
        return executarTodos(
            { QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ALTER COLUMN ")
                + coluna.nome + QStringLiteral(" SET") + textoPadrao(coluna) });
    }
    if (motor() == Motor::PostgreSQL && coluna.definicao.nulo)
        return adicionarColunaNula(tabela, coluna);
    return executar(m_conexao.dialeto().adicionarColuna(tabela, coluna));
}

// PostgreSQL writes every row of a table again, with all of its indexes,
// when the table gets a column of a domain with checks (the byte and
// limited text types), even a column that is Null in every row already
// there, which any check takes. On a table as large as the access records
// that costs more than every other change the upgrade makes to it. Without
// the domain's checks the column goes in without touching the rows; the
// checks come back at once, under their own names, and the server validates
// them by reading, without writing, the columns of that domain. All of it on
// a savepoint: anything unexpected (a domain owned by another role) undoes
// it, and the column is added the ordinary way. Below
// LinhasParaValidarDominio rows the reading of every table that uses the
// domain would cost as much as writing the table again.
ErroBanco AlteracaoEsquema::adicionarColunaNula(const QString &tabela, const Coluna &coluna)
{
    const QString adicionar = m_conexao.dialeto().adicionarColuna(tabela, coluna);
    const Tipo tipo = coluna.definicao.tipo;
    if ((tipo != Tipo::Byte && tipo != Tipo::Texto && tipo != Tipo::Bytes)
        || !tabelaGrande(tabela, LinhasParaValidarDominio))
        return executar(adicionar);
    const QString dominio = m_conexao.dialeto().tipoFisico(coluna.definicao);
    const QString sql = QStringLiteral(
        "SELECT conname, pg_get_constraintdef(oid) AS definicao FROM pg_constraint "
        "WHERE contypid = to_regtype(?) AND contype = 'c' ORDER BY oid");
    Registros checks = m_conexao.consultar(sql, { dominio });
    if (!checks.ok())
        return comComando(checks.erro(), sql);
    QStringList tirar, repor;
    for (checks.primeiro(); !checks.eof(); checks.proximo()) {
        const QString nome = checks.texto(QStringLiteral("conname"));
        const QString inicio = QStringLiteral("ALTER DOMAIN ") + dominio;
        tirar << inicio + QStringLiteral(" DROP CONSTRAINT ") + nome;
        repor << inicio + QStringLiteral(" ADD CONSTRAINT ") + nome + QLatin1Char(' ')
                + checks.texto(QStringLiteral("definicao"));
    }
    PontoDeSalvamento ponto(m_conexao);
    if (!ponto.erro().ok())
        return ponto.erro();
    if (executarTodos(tirar + QStringList { adicionar } + repor).ok())
        return ponto.liberar();
    if (ErroBanco e = ponto.voltar(); !e.ok())
        return e;
    return executar(adicionar);
}

ErroBanco AlteracaoEsquema::adicionarColunaComValor(
    const QString &tabela, const Coluna &coluna, const QString &valor)
{
    if (motor() != Motor::PostgreSQL)
        return ErroBanco::outro(QStringLiteral("a column is added with a value in its rows on "
                                               "PostgreSQL only; SQLite rebuilds the table"));
    if (ErroBanco e = prepararTipos({ coluna }); !e.ok())
        return e;
    Coluna semPadrao = coluna;
    semPadrao.definicao.padrao = QVariant();
    const QString alterar
        = QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ALTER COLUMN ") + coluna.nome;
    const QString depois = coluna.definicao.padrao.isValid()
        ? QString(alterar + QStringLiteral(" SET") + textoPadrao(coluna))
        : QString(alterar + QStringLiteral(" DROP DEFAULT"));
    return executarTodos({ m_conexao.dialeto().adicionarColuna(tabela, semPadrao)
            + QStringLiteral(" DEFAULT ") + valor,
        depois });
}

// Even with its checks ignored, SQLite reads the whole table (every row and
// every page of the table and its indexes) after adding a column that comes
// with a check: on a table of many rows that costs more than the rest of the
// change. A column without a default is Null in every row already there, so
// its check holds there without reading them. The column goes in without its
// checks, and the checks are written into the table's stored statement right
// after it, exactly where ADD COLUMN would have put them: SQLite's own way to
// change a table's constraints without a rebuild (writable_schema, a new
// schema version, the schema read again). All of it on a savepoint: anything
// unexpected undoes it, and the column is added the ordinary way.
bool AlteracaoEsquema::adicionarColunaSemLerLinhas(
    const QString &tabela, const Coluna &coluna, ErroBanco *erro)
{
    // The dialect ends a column's definition with its checks, each a
    // constraint named after the column.
    const QString completa = m_conexao.dialeto().definicaoColuna(coluna);
    const qsizetype inicio
        = completa.indexOf(QStringLiteral(" CONSTRAINT ck_") + coluna.nome + QLatin1Char('_'));
    if (inicio < 0)
        return false;
    if (!tabelaGrande(tabela))
        return false;
    PontoDeSalvamento ponto(m_conexao);
    if (!ponto.erro().ok())
        return false;
    if (escreverChecagens(tabela, completa.left(inicio), completa.mid(inicio)).ok()) {
        *erro = ponto.liberar();
        return true;
    }
    *erro = ponto.voltar();
    return false;
}

ErroBanco AlteracaoEsquema::escreverChecagens(
    const QString &tabela, const QString &semChecagens, const QString &checagens)
{
    if (ErroBanco e = executar(QStringLiteral("ALTER TABLE ") + tabela
            + QStringLiteral(" ADD COLUMN ") + semChecagens);
        !e.ok())
        return e;
    const QString ler = QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    Registros r = m_conexao.consultar(ler, { tabela });
    if (!r.ok() || r.vazio())
        return r.ok() ? ErroBanco::outro(QStringLiteral("no such table: ") + tabela) : r.erro();
    const QString nome = r.texto(QStringLiteral("name"));
    const QString antes = r.texto(QStringLiteral("sql"));
    // ADD COLUMN wrote ", " and the definition after the last column.
    const QString escrita = QStringLiteral(", ") + semChecagens;
    const qsizetype p = antes.indexOf(escrita);
    if (p < 0 || antes.indexOf(escrita, p + 1) >= 0)
        return ErroBanco::outro(QStringLiteral("the new column's place in ") + nome
            + QStringLiteral(" is not certain"));
    const QString depois = QString(antes).insert(p + escrita.size(), checagens);
    const Registros versao = m_conexao.consultar(QStringLiteral("PRAGMA schema_version"));
    if (!versao.ok() || versao.vazio())
        return versao.ok() ? ErroBanco::outro(QStringLiteral("no schema version")) : versao.erro();
    const qint64 proxima = versao.valor(0).toLongLong() + 1;

    ErroBanco e = executar(QStringLiteral("PRAGMA writable_schema = ON"));
    if (e.ok()) {
        // A connection that forbids it keeps it off.
        const Registros ligado = m_conexao.consultar(QStringLiteral("PRAGMA writable_schema"));
        if (!ligado.ok() || ligado.vazio() || ligado.valor(0).toLongLong() != 1)
            e = ErroBanco::outro(QStringLiteral("the schema cannot be written"));
    }
    if (e.ok()) {
        const Execucao x = m_conexao.executar(
            QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ? "
                           "AND sql = ?"),
            { depois, nome, antes });
        e = !x.ok() || x.linhasAfetadas == 1
            ? x.erro
            : ErroBanco::outro(QStringLiteral("the statement of ") + nome
                + QStringLiteral(" changed under the edit"));
    }
    if (e.ok())
        e = executar(QStringLiteral("PRAGMA schema_version = %1").arg(proxima));
    // Off again in any case, and the schema read again from what is stored.
    const ErroBanco fim = executar(QStringLiteral("PRAGMA writable_schema = RESET"));
    if (!e.ok() || !fim.ok())
        return e.ok() ? fim : e;
    r = m_conexao.consultar(ler, { tabela });
    if (!r.ok())
        return r.erro();
    if (r.vazio() || r.texto(QStringLiteral("sql")) != depois)
        return ErroBanco::outro(QStringLiteral("the statement of ") + nome
            + QStringLiteral(" did not keep its checks"));
    return {};
}

AlteracaoEsquema::Etapa AlteracaoEsquema::etapaAdicionarColuna(const Coluna &coluna)
{
    return { [coluna](Tabela &t, QString *motivo) {
                if (indiceColuna(t, coluna.nome) >= 0)
                    return *motivo = QStringLiteral("the column exists already: ") + coluna.nome,
                           false;
                t.colunas.append(coluna);
                return true;
            },
        {} };
}

AlteracaoEsquema::Etapa AlteracaoEsquema::etapaRemoverColuna(const QString &coluna)
{
    return { [coluna](Tabela &t, QString *motivo) {
                const qsizetype i = indiceColuna(t, coluna);
                if (i < 0)
                    return *motivo = QStringLiteral("no such column: ") + coluna, false;
                // As the older engines did: a column in a key or an index stays.
                if ((t.chavePrimaria && usaColuna(t.chavePrimaria->colunas, coluna)))
                    return *motivo
                           = QStringLiteral("the column is part of the primary key: ") + coluna,
                           false;
                for (const auto &ix : t.indices) {
                    if (usaColuna(ix.colunas, coluna))
                        return *motivo = QStringLiteral("the column is part of index ") + ix.nome,
                               false;
                }
                for (const auto &fk : t.estrangeiras) {
                    if (fk.colunas.contains(coluna, Qt::CaseInsensitive))
                        return *motivo
                               = QStringLiteral("the column is part of reference ") + fk.nome,
                               false;
                }
                t.colunas.removeAt(i);
                return true;
            },
        {} };
}

AlteracaoEsquema::Etapa AlteracaoEsquema::etapaAlterarColuna(
    const Coluna &nova, const QString &conversao)
{
    QMap<QString, QString> conversoes;
    if (!conversao.isEmpty())
        conversoes.insert(nova.nome, conversao);
    return { [nova](Tabela &t, QString *motivo) {
                const qsizetype i = indiceColuna(t, nova.nome);
                if (i < 0)
                    return *motivo = QStringLiteral("no such column: ") + nova.nome, false;
                t.colunas[i].definicao = nova.definicao;
                return true;
            },
        conversoes };
}

ErroBanco AlteracaoEsquema::removerColuna(const QString &tabela, const QString &coluna)
{
    if (motor() == Motor::PostgreSQL)
        return executar(m_conexao.dialeto().removerColuna(tabela, coluna));
    return reconstruirTabela(tabela, { etapaRemoverColuna(coluna) });
}

ErroBanco AlteracaoEsquema::alterarColunaPostgreSQL(
    const QString &tabela, const Coluna &nova, const QString &conversao)
{
    if (ErroBanco e = prepararTipos({ nova }); !e.ok())
        return e;
    const QString inicio
        = QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ALTER COLUMN ") + nova.nome;
    QString tipo
        = inicio + QStringLiteral(" TYPE ") + m_conexao.dialeto().tipoFisico(nova.definicao);
    if (!conversao.isEmpty())
        tipo += QStringLiteral(" USING ") + conversao;
    // The default goes first: the old one may not fit the new type.
    QStringList comandos { inicio + QStringLiteral(" DROP DEFAULT"), tipo };
    if (nova.definicao.padrao.isValid())
        comandos << inicio + QStringLiteral(" SET") + textoPadrao(nova);
    comandos << inicio
            + (nova.definicao.nulo ? QStringLiteral(" DROP NOT NULL")
                                   : QStringLiteral(" SET NOT NULL"));
    return executarTodos(comandos);
}

ErroBanco AlteracaoEsquema::alterarColuna(
    const QString &tabela, const Coluna &nova, const QString &conversao)
{
    if (motor() == Motor::PostgreSQL)
        return alterarColunaPostgreSQL(tabela, nova, conversao);
    return reconstruirTabela(tabela, { etapaAlterarColuna(nova, conversao) });
}

ErroBanco AlteracaoEsquema::renomearColuna(
    const QString &tabela, const QString &de, const QString &para)
{
    return executar(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" RENAME COLUMN ") + de
        + QStringLiteral(" TO ") + para);
}

ErroBanco AlteracaoEsquema::criarIndice(const QString &tabela, const Indice &indice)
{
    return executar(m_conexao.dialeto().criarIndice(tabela, indice));
}

ErroBanco AlteracaoEsquema::removerIndice(const QString &tabela, const QString &nomeLogico)
{
    return executar(m_conexao.dialeto().removerIndice(tabela, nomeLogico));
}

ErroBanco AlteracaoEsquema::definirChavePrimaria(const QString &tabela, const Indice &chave)
{
    if (motor() == Motor::PostgreSQL) {
        QStringList colunas;
        for (const auto &c : chave.colunas)
            colunas << c.nome;
        return executar(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ADD CONSTRAINT ")
            + Dialeto::nomeFisico(tabela, chave.nome) + QStringLiteral(" PRIMARY KEY (")
            + colunas.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    return reconstruirTabela(tabela, [&](Tabela &t, QString *motivo) {
        if (t.chavePrimaria)
            return *motivo = QStringLiteral("the table has a primary key already: ")
                       + t.chavePrimaria->nome,
                   false;
        t.chavePrimaria = chave;
        return true;
    });
}

ErroBanco AlteracaoEsquema::adicionarChaveEstrangeira(
    const QString &tabela, const ChaveEstrangeira &fk)
{
    if (motor() == Motor::PostgreSQL)
        return executar(m_conexao.dialeto().adicionarChaveEstrangeira(tabela, fk));
    return reconstruirTabela(tabela, [&](Tabela &t, QString *motivo) {
        for (const auto &outra : t.estrangeiras) {
            if (mesmoNome(outra.nome, fk.nome))
                return *motivo = QStringLiteral("the reference exists already: ") + fk.nome, false;
        }
        t.estrangeiras.append(fk);
        return true;
    });
}

ErroBanco AlteracaoEsquema::removerRestricao(const QString &tabela, const QString &nomeLogico)
{
    if (motor() == Motor::PostgreSQL)
        return executar(m_conexao.dialeto().removerRestricao(tabela, nomeLogico));
    return reconstruirTabela(tabela, [&](Tabela &t, QString *motivo) {
        if (t.chavePrimaria && mesmoNome(t.chavePrimaria->nome, nomeLogico)) {
            t.chavePrimaria.reset();
            return true;
        }
        for (qsizetype i = 0; i < t.estrangeiras.size(); ++i) {
            if (mesmoNome(t.estrangeiras.at(i).nome, nomeLogico)) {
                t.estrangeiras.removeAt(i);
                return true;
            }
        }
        return *motivo = QStringLiteral("no such constraint: ") + nomeLogico, false;
    });
}

} // namespace platform::database
