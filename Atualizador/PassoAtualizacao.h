#pragma once

#include "AlteracaoEsquema.h"
#include "ConstrutorEsquema.h"

#include <QList>
#include <QStringList>

#include <functional>

// One upgrade step and what it may do. A step is a function that describes
// its changes once, in the words of the older engines' statements (the
// Access word, then the SQL Server word where it differs, as
// ConstrutorEsquema takes them); ExecutorPasso runs them on the engine in use
// (SQLite for Access, PostgreSQL for SQL Server). Where the engines do
// different things, the step asks sqlite()/postgres(). See STEPS.md.
namespace AtualizacaoBD {

using platform::database::Cascata;
using platform::database::ConstrutorEsquema;
using platform::database::Motor;

// How a step tests the database's version index against its number.
enum class Guarda {
    AteIndice, // index <= N
    AntesDe, // index < N
};

class ExecutorPasso;
class IndicesAdiados;
class ReconstrucoesAdiadas;

struct Passo
{
    // The newest version the step applies to (its name).
    const char *versao;
    Guarda guarda;
    int limite;
    void (*corpo)(ExecutorPasso &x);

    bool aplica(int indice) const
    {
        return guarda == Guarda::AteIndice ? indice <= limite : indice < limite;
    }
    // The index of the newest version the step applies to.
    int indiceDaVersao() const { return guarda == Guarda::AteIndice ? limite : limite - 1; }
};

// Runs the statements of one step on the upgrade's connection, inside its
// transaction. The first failure of a statement that is not optional stops
// the step: every later call does nothing, and the upgrader rolls the whole
// upgrade back. Each call returns the executor, so a step reads as a list.
class ExecutorPasso
{
public:
    // adiados: where plain indexes wait for the end of the upgrade
    // (IndicesAdiados); none makes every index at once. reconstrucoes: where
    // SQLite's table rebuilds wait (ReconstrucoesAdiadas); none makes each at
    // once.
    ExecutorPasso(platform::database::Conexao &conexao, int versaoOriginal,
        IndicesAdiados *adiados = nullptr, ReconstrucoesAdiadas *reconstrucoes = nullptr);

    Motor motor() const { return m_conexao.motor(); }
    bool sqlite() const { return motor() == Motor::SQLite; }
    bool postgres() const { return motor() == Motor::PostgreSQL; }
    int versaoOriginal() const { return m_versaoOriginal; }
    // The connection and the schema changes, for what the short forms do not
    // cover; every change waiting is made first.
    platform::database::Conexao &conexao();
    platform::database::AlteracaoEsquema &esquema();

    // A read of the given columns of one table. On SQLite the table's
    // waiting rebuild is made first only when one of its changes touches
    // those columns (the waiting changes of other tables the statement names
    // are made). A failure is the step's; the rows are empty then.
    platform::database::Registros consultarColunas(const QString &tabela,
        const QStringList &colunas, const QString &sql, const QVariantList &valores = {});

    // SQLite: consecutive changes of columns of one table (alterarColuna
    // without a conversion, adicionarColuna) wait to be made in one rebuild
    // of the table; every other call makes them first. The step's runner
    // calls this after the step, and any failure counts as the step's.
    ExecutorPasso &concluir();

    // No failure so far (optional failures do not count).
    bool ok() const { return m_falha.isEmpty(); }
    // What failed and where, for the upgrade's report.
    const QString &falha() const { return m_falha; }
    // Failures of optional statements, passed over.
    const QStringList &avisos() const { return m_avisos; }

    // A statement, the same on both engines; values are bound.
    ExecutorPasso &sql(const QString &texto, const QVariantList &valores = {});
    // A statement per engine; an empty text runs nothing on that engine.
    ExecutorPasso &sqlPorMotor(
        const QString &sqlite, const QString &postgres, const QVariantList &valores = {});
    // Through the parameterised command the programs share: pairs of
    // (ADO type code, value) for the "?" markers.
    ExecutorPasso &parametrizado(const QString &texto, const QVariantList &pares);

    // A new table (with its keys, indexes and references) as ConstrutorEsquema
    // describes it: descricao calls e.tabela(...) once, then col/pk/ix/fk.
    ExecutorPasso &criarTabela(const std::function<void(ConstrutorEsquema &e)> &descricao);
    ExecutorPasso &removerTabela(const QString &tabela);
    ExecutorPasso &renomearTabela(const QString &de, const QString &para);

    // Columns, typed in the older engines' words ("YESNO NULL", "[bit] NULL").
    // "-" as the SQL Server word leaves PostgreSQL alone.
    ExecutorPasso &adicionarColuna(
        const char *tabela, const char *nome, const char *access, const char *sqlServer = nullptr);
    // Several columns of one type, names separated by commas.
    ExecutorPasso &adicionarColunas(
        const char *tabela, const char *nomes, const char *access, const char *sqlServer = nullptr);
    // Adds the column with the constant valor (in the engine's own writing)
    // in every row already there, without a pass over the rows after it.
    // SQLite: by a rebuild of the table (waiting with the table's other
    // changes), every row taking the value as it is copied. PostgreSQL: the
    // value comes as the column's default, which the server keeps for the
    // rows already there without writing them, and the column then gets its
    // own default, or none.
    ExecutorPasso &adicionarColunaComValor(const char *tabela, const char *nome, const char *access,
        const char *sqlServer, const QString &valor);
    ExecutorPasso &removerColuna(const QString &tabela, const QString &coluna);
    // A new type, nullability or default. The conversions are expressions
    // over the old column that give its new value, per engine; empty keeps
    // the value as it is.
    ExecutorPasso &alterarColuna(const char *tabela, const char *nome, const char *access,
        const char *sqlServer = nullptr, const QString &conversaoSQLite = {},
        const QString &conversaoPostgreSQL = {});
    ExecutorPasso &renomearColuna(const QString &tabela, const QString &de, const QString &para);

    // Keys and indexes by logical name; columns written "A, B DESC".
    ExecutorPasso &criarIndice(const char *tabela, const char *nome, const char *colunas)
    {
        return indice(tabela, nome, nome, colunas, false);
    }
    ExecutorPasso &criarIndiceUnico(const char *tabela, const char *nome, const char *colunas)
    {
        return indice(tabela, nome, nome, colunas, true);
    }
    // Named differently per engine; "-" for an engine creates nothing there.
    ExecutorPasso &criarIndice(
        const char *tabela, const char *access, const char *sqlServer, const char *colunas)
    {
        return indice(tabela, access, sqlServer, colunas, false);
    }
    ExecutorPasso &removerIndice(const QString &tabela, const QString &nome);
    ExecutorPasso &chavePrimaria(const char *tabela, const char *nome, const char *colunas);
    ExecutorPasso &chaveEstrangeira(const char *tabela, const char *nome, const char *colunas,
        const char *pai, const char *colunasPai, Cascata cascata);
    // A primary key or a reference.
    ExecutorPasso &removerRestricao(const QString &tabela, const QString &nome);
    // SQLite: any other change of a table, by rebuilding it. The rebuild may
    // wait (ReconstrucoesAdiadas): mudanca must hold what it needs by value.
    ExecutorPasso &reconstruirTabela(const QString &tabela,
        const platform::database::AlteracaoEsquema::Mudanca &mudanca,
        const QMap<QString, QString> &conversoes = {});

    // Stamps the version into the settings row.
    ExecutorPasso &carimbar(const QString &versao);
    // Statements whose errors are passed over: the first error ends the
    // group, what the group did is undone (a savepoint), and the step goes on
    // after it. A group of one statement is an optional statement.
    ExecutorPasso &opcional(const std::function<void()> &grupo);
    // A step's own check: when condicao is false the step fails with motivo.
    ExecutorPasso &checar(bool condicao, const QString &motivo);
    // Re-encodes every photo of the table's Foto column as a JPEG of quality 60.
    ExecutorPasso &converterFotos(const QString &tabela);

    // A yes/no literal as this engine writes it, for statements that cannot
    // bind it (a value in a SELECT list): "1"/"0" or "true"/"false".
    QString simNao(bool valor) const;

    // Whether the table can be read.
    bool tabelaExiste(const QString &tabela);

    // A column as the words describe it on this engine; empty on failure.
    std::optional<platform::database::Coluna> coluna(
        const char *nome, const char *access, const char *sqlServer);

    // Whether statements still run (no failure, also none in an open optional group).
    bool ativo() const { return m_falha.isEmpty() && m_falhaOpcional.isEmpty(); }
    // Records the failure of a statement.
    ExecutorPasso &registrar(const platform::database::ErroBanco &erro, const QString &oque = {});

private:
    ExecutorPasso &indice(const char *tabela, const char *access, const char *sqlServer,
        const char *colunas, bool unico);
    // Makes the waiting indexes of a table (of every table when empty) before
    // a statement that could depend on them.
    bool construirAdiados(const QString &tabela = {});
    // SQLite: a rebuild of the table, waiting where it can.
    ExecutorPasso &reconstruir(
        const QString &tabela, const platform::database::AlteracaoEsquema::Etapa &etapa);
    bool reconstrucaoAdiavel() const;
    // Makes the waiting rebuilds of a table (of every table when empty), or
    // of the tables a statement names, before what could read them.
    bool construirReconstrucoes(const QString &tabela = {});
    bool construirCitadas(const QString &sql);
    // Up to so many rows, several columns added to a table are added by one
    // rebuild of it, when references are off (concluir).
    static constexpr int LinhasDeTabelaPequena = 1000;
    bool reconstruirCompensa(const QString &tabela);
    // Whether the column change can wait to join the table's other changes.
    bool juntavel(const QString &tabela, const platform::database::Coluna &coluna,
        const QString &conversao) const;

    platform::database::Conexao &m_conexao;
    platform::database::AlteracaoEsquema m_esquema;
    int m_versaoOriginal;
    IndicesAdiados *m_adiados;
    ReconstrucoesAdiadas *m_reconstrucoes;
    int m_gruposOpcionais = 0;
    // The table and the new definitions of its columns that wait (concluir).
    struct ColunaPendente
    {
        platform::database::Coluna coluna;
        bool adicionada;
    };
    QString m_tabelaPendente;
    QList<ColunaPendente> m_colunasPendentes;
    QString m_falha;
    QString m_falhaOpcional;
    QStringList m_avisos;
};

// The cascades the steps' foreign keys take, by their short names.
inline constexpr auto CC = Cascata::AtualizacaoEExclusao;
inline constexpr auto CE = Cascata::Exclusao;

// Every step, in the order it runs.
const QList<Passo> &passos();

// The steps of each range, appended in order by passos().
void passos1_9a1_22(QList<Passo> &lista);
void passos1_23a1_38(QList<Passo> &lista);
void passos1_39a3_2_3(QList<Passo> &lista);
void passos3_3_2a6_3_7(QList<Passo> &lista);

} // namespace AtualizacaoBD
