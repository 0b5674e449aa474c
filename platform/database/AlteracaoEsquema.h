#pragma once

#include "Conexao.h"

#include <QMap>
#include <QSet>

#include <functional>
#include <optional>

namespace platform::database {

// Schema changes on an open database, run inside the caller's transaction:
// the upgrade steps of the updater change the schema through these, so that
// each change comes out on both engines as a new database of the same
// description would hold it (same physical names, types, checks).
//
// SQLite changes a column's type or nullability, a key or a reference only by
// rebuilding the table (reconstruirTabela): the table is made again from the
// changed description under its own name, the rows copied into it from
// where they wait meanwhile (a passing copy, or the old table renamed out of
// the way when it is large), its indexes made again and its autonumber kept
// from where it was. References must be off for that (PRAGMA foreign_keys = OFF, which
// SQLite takes only outside a transaction: see ReferenciasDesligadas), or
// dropping the old table would delete the rows that refer to it with a
// cascade. PostgreSQL makes every change in place.
class AlteracaoEsquema
{
public:
    explicit AlteracaoEsquema(Conexao &conexao);

    Motor motor() const { return m_conexao.motor(); }

    ErroBanco executar(const QString &sql, const QVariantList &valores = {});

    // A table with its keys, indexes and references.
    ErroBanco criarTabela(const Tabela &tabela);
    ErroBanco removerTabela(const QString &tabela);
    // References of other tables follow the table to its new name.
    ErroBanco renomearTabela(const QString &de, const QString &para);

    ErroBanco adicionarColuna(const QString &tabela, const Coluna &coluna);
    // PostgreSQL: adds the column with valor (a constant in the server's own
    // writing) in every row already there, as its default for the time of
    // the addition: the server keeps that value aside for the rows already
    // there instead of writing them again (from version 11; a domain with
    // checks still makes it write them). The column keeps its own default,
    // or none, afterwards.
    ErroBanco adicionarColunaComValor(
        const QString &tabela, const Coluna &coluna, const QString &valor);
    ErroBanco removerColuna(const QString &tabela, const QString &coluna);
    // Gives a column a new type, nullability and default. conversao is an
    // expression over the old column (in the engine's SQL) that gives the new
    // value; empty means the value as it is.
    ErroBanco alterarColuna(
        const QString &tabela, const Coluna &nova, const QString &conversao = {});
    ErroBanco renomearColuna(const QString &tabela, const QString &de, const QString &para);

    ErroBanco criarIndice(const QString &tabela, const Indice &indice);
    ErroBanco removerIndice(const QString &tabela, const QString &nomeLogico);
    ErroBanco definirChavePrimaria(const QString &tabela, const Indice &chave);
    ErroBanco adicionarChaveEstrangeira(const QString &tabela, const ChaveEstrangeira &fk);
    // A primary key or a reference, by its logical name.
    ErroBanco removerRestricao(const QString &tabela, const QString &nomeLogico);

    // SQLite: rebuilds the table with the description mudanca makes of the
    // current one. conversoes maps a column of the new table to the
    // expression over the old table's columns that fills it; other columns
    // take the old column of the same name, or their default when there is
    // none. mudanca returns false (with a reason) to refuse.
    using Mudanca = std::function<bool(Tabela &tabela, QString *motivo)>;
    ErroBanco reconstruirTabela(const QString &tabela, const Mudanca &mudanca,
        const QMap<QString, QString> &conversoes = {});

    // One of several changes of a table that SQLite makes by a rebuild.
    struct Etapa
    {
        Mudanca mudanca;
        QMap<QString, QString> conversoes;
    };
    // The changes the methods above make by a rebuild on SQLite.
    static Etapa etapaAdicionarColuna(const Coluna &coluna);
    static Etapa etapaRemoverColuna(const QString &coluna);
    static Etapa etapaAlterarColuna(const Coluna &nova, const QString &conversao = {});
    // SQLite: the changes one after the other, in as few rebuilds as give
    // the same rows: every column takes the value the rebuilds one by one
    // would give it. A change whose conversion reads a column an earlier
    // change of the same rebuild made or changed starts a new rebuild, so
    // that it reads the column as stored. Only the final description's rules
    // (types, checks, nullability) are applied to the rows.
    ErroBanco reconstruirTabela(const QString &tabela, const QList<Etapa> &etapas);

    // SQLite: the columns (in lower case) whose values the changes one after
    // the other would make other than the table holds them now: converted,
    // changed in definition, added or dropped. A rebuild keeps every row, so
    // a read of the other columns reads the same before it as after it.
    std::optional<QSet<QString>> colunasMudadas(
        const QString &tabela, const QList<Etapa> &etapas, ErroBanco *erro = nullptr);

    // The table as the database holds it (SQLite only; PostgreSQL changes in
    // place and never needs it).
    std::optional<Tabela> lerTabela(const QString &tabela, ErroBanco *erro = nullptr);

private:
    // From so many rows on, a table's rows are worth more than loading the
    // schema once more: a column with checks is added without SQLite reading
    // them (adicionarColunaSemLerLinhas), and a rebuild copies them once
    // (copiarParaNova).
    static constexpr int LinhasDeTabelaGrande = 5000;
    // From so many rows on, PostgreSQL adds an empty column of a domain with
    // checks without writing the table again (adicionarColunaNula).
    static constexpr int LinhasParaValidarDominio = 50000;
    bool tabelaGrande(const QString &tabela, int apartirDe = LinhasDeTabelaGrande);
    ErroBanco adicionarColunaNula(const QString &tabela, const Coluna &coluna);
    ErroBanco executarTodos(const QStringList &comandos);
    ErroBanco prepararTipos(const QList<Coluna> &colunas);
    QString textoPadrao(const Coluna &coluna) const;
    ErroBanco alterarColunaPostgreSQL(
        const QString &tabela, const Coluna &nova, const QString &conversao);
    // SQLite: a nullable column without a default, with its checks, added to
    // a large table without reading its rows. False when it was not done
    // (the table is small, the file refuses): nothing changed then, and the
    // column is to be added the ordinary way; erro holds a failure to undo.
    bool adicionarColunaSemLerLinhas(const QString &tabela, const Coluna &coluna, ErroBanco *erro);
    QString valorPadrao(const Tabela &tabela, const QString &coluna) const;
    ErroBanco copiarParaNova(
        const Tabela &antiga, const Tabela &nova, const QMap<QString, QString> &origens);
    // SQLite: renames a table leaving the references of other tables as
    // they are written (references must be off).
    ErroBanco renomearAntiga(const QString &tabela, const QString &para);
    ErroBanco escreverChecagens(
        const QString &tabela, const QString &semChecagens, const QString &checagens);

    Conexao &m_conexao;
    bool m_extensaoPronta = false;
};

// Turns SQLite's reference checks off for its lifetime (they must be off
// while tables are rebuilt) and on again afterwards. Must be made before the
// transaction begins and outlive it; verificar() (run before the commit)
// reports any row whose reference the changes left broken. On PostgreSQL it
// does nothing.
class ReferenciasDesligadas
{
public:
    explicit ReferenciasDesligadas(Conexao &conexao);
    ~ReferenciasDesligadas();
    ReferenciasDesligadas(const ReferenciasDesligadas &) = delete;
    ReferenciasDesligadas &operator=(const ReferenciasDesligadas &) = delete;

    const ErroBanco &erro() const { return m_erro; }
    ErroBanco verificar();

private:
    Conexao &m_conexao;
    ErroBanco m_erro;
    bool m_desligou = false;
};

} // namespace platform::database
