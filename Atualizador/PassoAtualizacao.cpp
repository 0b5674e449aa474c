/*
 * Runs the changes of an upgrade step as a chain of calls, and puts off what is cheaper to do
 * together. Column changes gather for one table until concluir() applies them; on SQLite, rebuilds
 * and plain indexes can wait longer, in lists shared with the caller. Each method therefore first
 * settles whatever its own statement depends on. The first failure is kept by registrar(), after
 * which ativo() turns false and later calls do nothing. Inside opcional() a failure only undoes
 * the group and becomes a warning.
 */
#include "PassoAtualizacao.h"

#include "CConexaoPortaris.h"
#include "ComandoDeDados.h"
#include "IndicesAdiados.h"
#include "ReconstrucoesAdiadas.h"
#include "Transacao.h"
#include "modAtualizaBD.h"
#include "modDataBase.h"

#include <algorithm>
#include <utility>

namespace AtualizacaoBD {

using namespace platform::database;

// Both lists may be null: the executor then makes each index and rebuild at once. The caller owns
// them, as it does the connection, and they must outlive the executor.
ExecutorPasso::ExecutorPasso(Conexao &conexao, int versaoOriginal, IndicesAdiados *adiados,
    ReconstrucoesAdiadas *reconstrucoes)
    : m_conexao(conexao)
    , m_esquema(conexao)
    , m_versaoOriginal(versaoOriginal)
    , m_adiados(adiados)
    , m_reconstrucoes(reconstrucoes)
{ }

// Code that takes the bare connection may read or change any table, so pending columns and waiting
// rebuilds come first. Waiting indexes stay waiting. A failure in this work does not show in the
// returned reference, only in ativo().
Conexao &ExecutorPasso::conexao()
{
    concluir();
    construirReconstrucoes();
    return m_conexao;
}

AlteracaoEsquema &ExecutorPasso::esquema()
{
    concluir();
    construirReconstrucoes();
    return m_esquema;
}

// Reads named columns without forcing every waiting rebuild. When deixaColunas() says the table's
// rebuild leaves those columns as they are, the table's name goes along to construirCitadas();
// otherwise an empty name does.
Registros ExecutorPasso::consultarColunas(const QString &tabela, const QStringList &colunas,
    const QString &sql, const QVariantList &valores)
{
    concluir();
    if (m_reconstrucoes && ativo()) {
        const bool deixa = sqlite() && m_reconstrucoes->deixaColunas(tabela, colunas);
        registrar(m_reconstrucoes->construirCitadas(sql, deixa ? tabela : QString()));
    }
    // The result carries the failure that stopped the step, so a caller that looks only at the
    // result still sees an error and not an empty answer.
    if (!ativo())
        return Registros(ErroBanco::outro(m_falha.isEmpty() ? m_falhaOpcional : m_falha));
    Registros r = m_conexao.consultar(sql, valores);
    if (!r.ok())
        registrar(r.erro(), sql);
    return r;
}

// Applies the gathered columns. It is cheap when nothing is pending, which is why nearly every
// method can begin with it.
ExecutorPasso &ExecutorPasso::concluir()
{
    if (m_colunasPendentes.isEmpty())
        return *this;
    // The batch is emptied before anything runs, so it is tried only once, and is dropped if the
    // step has already failed.
    const QString tabela = std::exchange(m_tabelaPendente, QString());
    const QList<ColunaPendente> colunas = std::exchange(m_colunasPendentes, {});
    if (!ativo())
        return *this;
    // Columns only added go in place (SQLite adds a column without copying
    // the rows), unless the table is small and there are several: each
    // addition makes SQLite read its whole schema again, which costs more than
    // copying a few rows. A rebuild needs the references off (the upgrade has
    // them so; a database already current that only lacks columns does not).
    const bool soAdicionadas = std::all_of(
        colunas.cbegin(), colunas.cend(), [](const ColunaPendente &c) { return c.adicionada; });
    // A rebuild already waiting for this table must run before these columns. Adding them in place
    // now would overtake it, so they join it as a further stage.
    const bool espera = m_reconstrucoes && m_reconstrucoes->espera(tabela);
    // One added column goes in place. Three added to a table of a few rows, with the references
    // off, give one rebuild. A single altered column always takes the rebuild.
    if (soAdicionadas && !espera && (colunas.size() == 1 || !reconstruirCompensa(tabela))) {
        for (const auto &c : colunas) {
            if (!registrar(m_esquema.adicionarColuna(tabela, c.coluna)).ativo())
                break;
        }
        return *this;
    }
    // Each column changes once and none is converted: one rebuild gives the
    // rows what a rebuild per column would (an added column its default or
    // Null), at the cost of one.
    const auto mudanca = [colunas](Tabela &t, QString *motivo) {
        for (const auto &[nova, adicionada] : colunas) {
            // Looked up again for each column, because an append can move the list's elements. An
            // altered column takes only the new definition, so it keeps its place and the spelling
            // of its name.
            const auto velha
                = std::find_if(t.colunas.begin(), t.colunas.end(), [&](const Coluna &c) {
                      return c.nome.compare(nova.nome, Qt::CaseInsensitive) == 0;
                  });
            // Returning false with a reason makes the rebuild fail, rather than leaving the table
            // with two columns of one name.
            if (adicionada && velha != t.colunas.end())
                return *motivo = QStringLiteral("the column exists already: ") + nova.nome, false;
            if (adicionada)
                t.colunas.append(nova);
            else if (velha == t.colunas.end())
                return *motivo = QStringLiteral("no such column: ") + nova.nome, false;
            else
                velha->definicao = nova.definicao;
        }
        return true;
    };
    return reconstruir(tabela, { mudanca, {} });
}

bool ExecutorPasso::reconstrucaoAdiavel() const
{
    // Not within an optional group: going back to its savepoint must undo
    // everything the group asked for.
    return m_reconstrucoes && sqlite() && m_gruposOpcionais == 0;
}

// When the rebuild is put off, success here only means that it was queued: its own errors appear
// when the list is built, so a step that needs the new form of the table must build it first.
ExecutorPasso &ExecutorPasso::reconstruir(
    const QString &tabela, const AlteracaoEsquema::Etapa &etapa)
{
    if (!ativo())
        return *this;
    if (reconstrucaoAdiavel()) {
        m_reconstrucoes->adiar(tabela, etapa);
        return *this;
    }
    return registrar(m_esquema.reconstruirTabela(tabela, { etapa }));
}

// The result says whether the step may go on, not whether anything was rebuilt: it is true with no
// list at all, and false after an earlier failure.
bool ExecutorPasso::construirReconstrucoes(const QString &tabela)
{
    if (m_reconstrucoes && ativo())
        registrar(m_reconstrucoes->construir(tabela));
    return ativo();
}

// A data command needs only the tables its text names in their final form. Other statements may
// depend on any table, so all the waiting rebuilds run before them.
bool ExecutorPasso::construirCitadas(const QString &sql)
{
    if (m_reconstrucoes && ativo())
        registrar(comandoDeDados(sql) ? m_reconstrucoes->construirCitadas(sql)
                                      : m_reconstrucoes->construir());
    return ativo();
}

bool ExecutorPasso::reconstruirCompensa(const QString &tabela)
{
    const Registros referencias = m_conexao.consultar(QStringLiteral("PRAGMA foreign_keys"));
    if (!referencias.ok() || referencias.vazio() || referencias.valor(0).toLongLong() != 0)
        return false;
    // The inner LIMIT stops one row past the threshold, so a large table is not counted to its
    // end: finding that extra row is enough to call it large.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM ") + tabela
        + QStringLiteral(" LIMIT %1)").arg(LinhasDeTabelaPequena + 1);
    const Registros r = m_conexao.consultar(sql);
    return r.ok() && !r.vazio() && r.valor(0).toLongLong() <= LinhasDeTabelaPequena;
}

// Decides whether a column can join the pending batch instead of being changed at once.
bool ExecutorPasso::juntavel(
    const QString &tabela, const Coluna &coluna, const QString &conversao) const
{
    // A conversion reads the columns as the rebuild before it left them, and a
    // column changed twice takes what the first change made of it: those wait
    // for nothing.
    if (!sqlite() || !conversao.isEmpty() || m_gruposOpcionais > 0)
        return false;
    if (m_colunasPendentes.isEmpty())
        return true;
    // The batch serves one table. With a column of A pending, a request for B is refused here; the
    // caller then concludes A and changes B directly, without starting a new batch.
    return m_tabelaPendente.compare(tabela, Qt::CaseInsensitive) == 0
        && std::none_of(
            m_colunasPendentes.cbegin(), m_colunasPendentes.cend(), [&](const ColunaPendente &c) {
                return c.coluna.nome.compare(coluna.nome, Qt::CaseInsensitive) == 0;
            });
}

bool ExecutorPasso::construirAdiados(const QString &tabela)
{
    // Not within an optional group: going back to its savepoint would undo
    // indexes that no longer wait. The groups hold no statement that needs one.
    if (m_adiados && ativo() && m_gruposOpcionais == 0)
        registrar(m_adiados->construir(tabela));
    return ativo();
}

// Accepts the result of any operation: one that succeeded changes nothing, so callers can pass
// results on untested.
ExecutorPasso &ExecutorPasso::registrar(const ErroBanco &erro, const QString &oque)
{
    if (erro.ok())
        return *this;
    QString texto = CConexaoPortaris::descrever(erro, motor());
    // The statement is put on one line and cut to 300 characters, which keeps the message readable
    // for long SQL.
    if (!oque.isEmpty())
        texto += QStringLiteral(" [") + oque.simplified().left(300) + QLatin1Char(']');
    // The counter decides what a failure means: within a group it is held for opcional() to turn
    // into a warning, outside it stops the step for good.
    if (m_gruposOpcionais > 0)
        m_falhaOpcional = texto;
    else
        m_falha = texto;
    return *this;
}

// Returns nothing in two cases: the column has no form on this engine, which is no failure, or its
// definition cannot be read, which is recorded. Callers stop in both.
std::optional<Coluna> ExecutorPasso::coluna(
    const char *nome, const char *access, const char *sqlServer)
{
    const char *texto = formaDoMotor(motor(), access, sqlServer);
    if (!texto)
        return std::nullopt;
    QString erro;
    const auto d = DefinicaoColuna::ler(QString::fromLatin1(texto), &erro);
    if (!d) {
        registrar(ErroBanco::outro(
            QStringLiteral("column ") + QString::fromLatin1(nome) + QStringLiteral(": ") + erro));
        return std::nullopt;
    }
    return Coluna { QString::fromLatin1(nome), *d };
}

// The order matters: pending columns, then rebuilds, then indexes, then the statement. A data
// command leaves the indexes waiting, so filling a table does not pay for them; any other
// statement has them built first.
ExecutorPasso &ExecutorPasso::sql(const QString &texto, const QVariantList &valores)
{
    concluir();
    if (!construirCitadas(texto) || (!comandoDeDados(texto) && !construirAdiados()))
        return *this;
    return registrar(m_conexao.executar(texto, valores).erro, texto);
}

ExecutorPasso &ExecutorPasso::sqlPorMotor(
    const QString &textoSQLite, const QString &textoPostgreSQL, const QVariantList &valores)
{
    // An empty text means that this engine needs nothing; pending columns then stay pending.
    const QString &texto = sqlite() ? textoSQLite : textoPostgreSQL;
    return texto.isEmpty() ? *this : sql(texto, valores);
}

ExecutorPasso &ExecutorPasso::parametrizado(const QString &texto, const QVariantList &pares)
{
    concluir();
    if (!construirCitadas(texto) || (!comandoDeDados(texto) && !construirAdiados()))
        return *this;
    ErroBanco erro;
    // The command can fail without filling in the error. registrar() ignores an error that is ok,
    // so a general one takes its place, or the failure would be lost.
    if (!modDataBase::ExecutarComandoParametrizado(m_conexao, texto, pares, &erro))
        registrar(
            erro.ok() ? ErroBanco::outro(QStringLiteral("the parameterised command failed")) : erro,
            texto);
    return *this;
}

ExecutorPasso &ExecutorPasso::criarTabela(
    const std::function<void(ConstrutorEsquema &e)> &descricao)
{
    concluir();
    if (!ativo())
        return *this;
    // A scratch schema, used only to turn the description into table definitions. The description
    // may hold several tables; they are created in order up to the first failure.
    Esquema esquema(motor(), {});
    ConstrutorEsquema construtor(esquema);
    descricao(construtor);
    for (const auto &t : esquema.tabelas()) {
        registrar(m_esquema.criarTabela(t), QStringLiteral("CREATE TABLE ") + t.nome);
        if (!ativo())
            break;
    }
    return *this;
}

ExecutorPasso &ExecutorPasso::removerTabela(const QString &tabela)
{
    concluir();
    // The table's waiting indexes are made before the drop and go with it. Left in the list, they
    // would fail later on a table that no longer exists.
    return construirReconstrucoes() && construirAdiados(tabela)
        ? registrar(m_esquema.removerTabela(tabela))
        : *this;
}

ExecutorPasso &ExecutorPasso::renomearTabela(const QString &de, const QString &para)
{
    concluir();
    // What waits is filed under the old name and would not find the table after the change.
    // Rebuilds of other tables run too.
    return construirReconstrucoes() && construirAdiados(de)
        ? registrar(m_esquema.renomearTabela(de, para))
        : *this;
}

ExecutorPasso &ExecutorPasso::adicionarColuna(
    const char *tabela, const char *nome, const char *access, const char *sqlServer)
{
    if (!ativo())
        return *this;
    const auto c = coluna(nome, access, sqlServer);
    if (!c)
        return *this;
    const QString t = QString::fromLatin1(tabela);
    // Nothing reaches the database yet: an error in this column shows only when a later call
    // concludes the batch.
    if (juntavel(t, *c, {})) {
        m_tabelaPendente = t;
        m_colunasPendentes.append({ *c, true });
        return *this;
    }
    concluir();
    // With a rebuild waiting for the table, the column becomes its next stage, which keeps the
    // order in which the changes were asked.
    if (reconstrucaoAdiavel() && m_reconstrucoes->espera(t))
        return reconstruir(t, AlteracaoEsquema::etapaAdicionarColuna(*c));
    return ativo() ? registrar(m_esquema.adicionarColuna(t, *c)) : *this;
}

ExecutorPasso &ExecutorPasso::adicionarColunas(
    const char *tabela, const char *nomes, const char *access, const char *sqlServer)
{
    // Each name passes through adicionarColuna(), so on SQLite the list usually ends as one batch:
    // "A, B" makes two pending columns and at most one rebuild.
    for (const auto &n : listaDeNomes(nomes))
        adicionarColuna(tabela, n.toLatin1().constData(), access, sqlServer);
    return *this;
}

ExecutorPasso &ExecutorPasso::adicionarColunaComValor(const char *tabela, const char *nome,
    const char *access, const char *sqlServer, const QString &valor)
{
    if (!ativo())
        return *this;
    const auto c = coluna(nome, access, sqlServer);
    if (!c)
        return *this;
    const QString t = QString::fromLatin1(tabela);
    // On SQLite a rebuild fills the column while it copies the rows, with valor as the expression
    // for it. PostgreSQL has its own operation.
    if (sqlite())
        return reconstruirTabela(
            t, AlteracaoEsquema::etapaAdicionarColuna(*c).mudanca, { { c->nome, valor } });
    concluir();
    return ativo() ? registrar(m_esquema.adicionarColunaComValor(t, *c, valor)) : *this;
}

ExecutorPasso &ExecutorPasso::removerColuna(const QString &tabela, const QString &coluna)
{
    concluir();
    // A column an index takes stays, whether or not the index is made yet.
    if (m_adiados && m_adiados->usaColuna(tabela, coluna) && !construirAdiados(tabela))
        return *this;
    // SQLite changes the table by rebuilding it, so the removal can wait and share a rebuild with
    // others.
    if (sqlite())
        return reconstruir(tabela, AlteracaoEsquema::etapaRemoverColuna(coluna));
    return ativo() ? registrar(m_esquema.removerColuna(tabela, coluna)) : *this;
}

ExecutorPasso &ExecutorPasso::alterarColuna(const char *tabela, const char *nome,
    const char *access, const char *sqlServer, const QString &conversaoSQLite,
    const QString &conversaoPostgreSQL)
{
    if (!ativo())
        return *this;
    const auto c = coluna(nome, access, sqlServer);
    if (!c)
        return *this;
    const QString t = QString::fromLatin1(tabela);
    // Each engine has its own conversion expression. A conversion that is not empty keeps the
    // column out of the batch.
    const QString &conversao = sqlite() ? conversaoSQLite : conversaoPostgreSQL;
    if (juntavel(t, *c, conversao)) {
        m_tabelaPendente = t;
        m_colunasPendentes.append({ *c, false });
        return *this;
    }
    concluir();
    if (sqlite())
        return reconstruir(t, AlteracaoEsquema::etapaAlterarColuna(*c, conversao));
    return ativo() ? registrar(m_esquema.alterarColuna(t, *c, conversao)) : *this;
}

ExecutorPasso &ExecutorPasso::renomearColuna(
    const QString &tabela, const QString &de, const QString &para)
{
    concluir();
    // Waiting rebuilds and indexes know the column by its old name, so both are settled before it
    // changes.
    return construirReconstrucoes(tabela) && construirAdiados(tabela)
        ? registrar(m_esquema.renomearColuna(tabela, de, para))
        : *this;
}

ExecutorPasso &ExecutorPasso::indice(
    const char *tabela, const char *access, const char *sqlServer, const char *colunas, bool unico)
{
    // Although the index itself may wait, the pending columns are concluded first, so a column it
    // takes is already in the table or in a waiting rebuild.
    concluir();
    if (!ativo())
        return *this;
    // The same construction a new database's description uses.
    Esquema e(motor(), {});
    ConstrutorEsquema construtor(e);
    construtor.tabela(tabela);
    if (unico)
        construtor.ux(access, sqlServer, colunas);
    else
        construtor.ix(access, sqlServer, colunas);
    const auto &indices = e.tabelas().constFirst().indices;
    if (indices.isEmpty())
        return *this; // not on this engine
    // A plain index on SQLite only joins the list here; the table's rebuilds need not run for it
    // yet.
    if (m_adiados && sqlite() && !unico && m_gruposOpcionais == 0)
        return registrar(m_adiados->adiar(QString::fromLatin1(tabela), indices.constFirst()));
    // An index made now may take a column that a waiting rebuild adds, so the table is brought up
    // to date first.
    if (!construirReconstrucoes(QString::fromLatin1(tabela)))
        return *this;
    return registrar(m_esquema.criarIndice(QString::fromLatin1(tabela), indices.constFirst()));
}

ExecutorPasso &ExecutorPasso::removerIndice(const QString &tabela, const QString &nome)
{
    concluir();
    // An index still waiting is only struck off the list, and no statement runs. Otherwise it
    // exists in the database, and the table's rebuilds come first.
    if (!ativo() || (m_adiados && m_adiados->retirar(tabela, nome))
        || !construirReconstrucoes(tabela))
        return *this;
    return registrar(m_esquema.removerIndice(tabela, nome));
}

ExecutorPasso &ExecutorPasso::chavePrimaria(
    const char *tabela, const char *nome, const char *colunas)
{
    concluir();
    if (!construirReconstrucoes(QString::fromLatin1(tabela)))
        return *this;
    // The key is described on a scratch table of the same name, and just its definition is passed
    // on. pk() has set it, so it can be read without a test.
    Esquema e(motor(), {});
    ConstrutorEsquema(e).tabela(tabela).pk(nome, colunas);
    return registrar(m_esquema.definirChavePrimaria(
        QString::fromLatin1(tabela), *e.tabelas().constFirst().chavePrimaria));
}

ExecutorPasso &ExecutorPasso::chaveEstrangeira(const char *tabela, const char *nome,
    const char *colunas, const char *pai, const char *colunasPai, Cascata cascata)
{
    concluir();
    if (!construirReconstrucoes(QString::fromLatin1(tabela)))
        return *this;
    // The two column lists pair up by position: the first of colunas refers to the first of
    // colunasPai.
    const ChaveEstrangeira fk { QString::fromLatin1(nome), listaDeNomes(colunas),
        QString::fromLatin1(pai), listaDeNomes(colunasPai), cascata };
    return registrar(m_esquema.adicionarChaveEstrangeira(QString::fromLatin1(tabela), fk));
}

ExecutorPasso &ExecutorPasso::removerRestricao(const QString &tabela, const QString &nome)
{
    concluir();
    return construirReconstrucoes(tabela) ? registrar(m_esquema.removerRestricao(tabela, nome))
                                          : *this;
}

ExecutorPasso &ExecutorPasso::reconstruirTabela(const QString &tabela,
    const AlteracaoEsquema::Mudanca &mudanca, const QMap<QString, QString> &conversoes)
{
    // Pending columns go in first, so that the given change finds them in the table.
    concluir();
    return reconstruir(tabela, { mudanca, conversoes });
}

ExecutorPasso &ExecutorPasso::carimbar(const QString &versao)
{
    // There is no WHERE, as Configuracoes is treated as a single row. Going through sql() also
    // settles the pending columns, so the stamp comes after the step's changes.
    return sql(QStringLiteral("UPDATE Configuracoes SET Versao = ?"), { versao });
}

ExecutorPasso &ExecutorPasso::opcional(const std::function<void()> &grupo)
{
    concluir();
    // The group's savepoint must not hold a rebuild asked for before it.
    if (m_gruposOpcionais == 0 && !construirReconstrucoes())
        return *this;
    if (!ativo())
        return *this;
    // PostgreSQL spoils the whole transaction on any failed statement: the
    // group runs on a savepoint on both engines, and a failure goes back to it.
    PontoDeSalvamento ponto(m_conexao);
    if (!ponto.erro().ok())
        return registrar(ponto.erro(), QStringLiteral("SAVEPOINT"));
    // From here failures count as optional. Columns do not gather and rebuilds and indexes do not
    // wait while the counter is above zero, so all the group's work lies within the savepoint.
    ++m_gruposOpcionais;
    grupo();
    --m_gruposOpcionais;
    if (m_gruposOpcionais > 0)
        return *this; // an enclosing group decides
    // Clearing the text makes the step active again: the failure survives only as a warning, and
    // the next call runs as if the group had not been asked for. The counter is back at zero, so a
    // failed return to the savepoint does stop the step.
    if (!m_falhaOpcional.isEmpty()) {
        m_avisos << m_falhaOpcional;
        m_falhaOpcional.clear();
        return registrar(ponto.voltar(), QStringLiteral("ROLLBACK TO SAVEPOINT"));
    }
    return registrar(ponto.liberar(), QStringLiteral("RELEASE SAVEPOINT"));
}

ExecutorPasso &ExecutorPasso::checar(bool condicao, const QString &motivo)
{
    // After a failure the condition is not reported, so the first message stays.
    if (ativo() && !condicao)
        registrar(ErroBanco::outro(motivo));
    return *this;
}

ExecutorPasso &ExecutorPasso::converterFotos(const QString &tabela)
{
    concluir();
    // The conversion works on the bare connection, so the table must already have its final
    // columns.
    if (!construirReconstrucoes(tabela))
        return *this;
    QString erro;
    if (!modAtualizaBD::ConverterFotosDaTabela(m_conexao, tabela, &erro))
        registrar(ErroBanco::outro(erro));
    return *this;
}

QString ExecutorPasso::simNao(bool valor) const
{
    // For literals written into SQL text: SQLite stores numbers, while PostgreSQL does not take 1
    // or 0 for a boolean.
    if (sqlite())
        return valor ? QStringLiteral("1") : QStringLiteral("0");
    return valor ? QStringLiteral("true") : QStringLiteral("false");
}

bool ExecutorPasso::tabelaExiste(const QString &tabela)
{
    // Waiting rebuilds are left alone: they change a table's form, not whether it exists.
    concluir();
    return modAtualizaBD::TabelaExiste(m_conexao, tabela);
}

} // namespace AtualizacaoBD
