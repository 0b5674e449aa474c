#pragma once

#include <Conexao.h>

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace platform::relatorio {

class LinhaNivel;

// One level of a command: a query with "?" markers and its bound values, and
// how its rows hang under the level above.
struct NivelComando
{
    // The name the layout's sections bind to.
    QString nome;
    QString sql;
    QVariantList valores;
    // The relation with the level above: the parent's fields and the same
    // number of this level's fields that must be equal. The query must give
    // its rows in the order of the parent's rows, then by these fields, then
    // in its own order, so that the levels join by merge, reading forward.
    QStringList chavesPai;
    QStringList chavesFilho;
    // A level without a query of its own: its rows are the distinct values of
    // these fields in the rows of the first query level below, in their order
    // (a grouping); the level below is related by the same fields. Groupings
    // may nest, from the first level down to a query level. "DescEmpresa AS
    // Descricao" shows the field DescEmpresa under the name Descricao, where
    // the query's own Descricao is another thing.
    QStringList agrupamento;
    // A query level whose rows stand only over rows of the query level
    // below, as an inner join: a row without any is left out, and so is a
    // grouping row above that only such rows would make. The level below
    // then reads what it counts without the names of the levels above.
    bool somenteComFilhos = false;
    // The deepest level, related by one whole-number field, may give its
    // rows in any order, the one cheapest for the engine (a month of records
    // read by time rather than in the order of their persons' names, which
    // costs an index search per person on SQLite and a sort of the month on
    // PostgreSQL): with these fields named, its rows are read whole before
    // the first row above, held compactly (see NivelNaMemoria) and handed
    // under each row above in the order of these fields, each ascending
    // (numbers, dates, or texts compared code by code; nulls first on SQLite
    // and last on PostgreSQL, as each engine orders them), ties in the
    // query's order. A row whose relation value no row above has is left
    // out, as an inner join with the level above leaves it out.
    QStringList ordemNaMemoria;
    // Past this many bytes held, such a level goes on in a temporary file in
    // pastaTemporaria (empty: the system's), its rows written in the order
    // the level above asks for them, which is read once more from its query
    // for that (see NivelNaMemoria::Transbordo); 0: held whole in memory.
    qint64 limiteNaMemoria = qint64(32) << 20;
    QString pastaTemporaria;
    // Fields worked out from each row after it is read, added to the row
    // under their names: words in the run's language never enter a
    // statement, so that a renamed word cannot break it.
    struct CampoCalculado
    {
        QString nome;
        std::function<QVariant(const LinhaNivel &)> valor;
    };
    QList<CampoCalculado> calculados;
};

// A row of one level, taken from its reader.
class LinhaNivel
{
public:
    LinhaNivel() = default;
    LinhaNivel(QSharedPointer<const QHash<QString, int>> indices, QList<QVariant> valores);

    // The field's value; invalid for an unknown field. Case does not matter.
    QVariant valor(const QString &campo) const;
    // The same by the field's position, which indice gives (-1: unknown);
    // the position holds for every row of the level, which the names of
    // (nomes) tell apart from another level's.
    int indice(const QString &campo) const;
    QVariant valor(int indice) const { return m_valores.value(indice); }
    const QSharedPointer<const QHash<QString, int>> &nomes() const { return m_indices; }
    const QList<QVariant> &valores() const { return m_valores; }

private:
    QSharedPointer<const QHash<QString, int>> m_indices;
    QList<QVariant> m_valores;
};

// What the evaluation hands on, level by level and row by row, in print
// order. Each call returns false to stop the evaluation.
class ConsumidorNiveis
{
public:
    virtual ~ConsumidorNiveis() = default;
    // A row of an outer level, before its rows of the levels below.
    virtual bool inicioGrupo(int nivel, const LinhaNivel &linha) = 0;
    // A row of the deepest level.
    virtual bool detalhe(int nivel, const LinhaNivel &linha) = 0;
    // After the rows below an outer level's row.
    virtual bool fimGrupo(int nivel, const LinhaNivel &linha) = 0;
};

// A hierarchical command: its levels, outermost first, each the child of the
// one before it. A one-level command is a plain query.
struct ComandoHierarquico
{
    QString nome;
    QList<NivelComando> niveis;

    int indiceNivel(const QString &nome) const;
    // The level texts as one diagnostic text.
    QString texto() const;

    // Reads every level forward at once and joins them by merge: each row of
    // an outer level takes the following rows of the level below while their
    // relation fields equal its own. Rows of a lower level that belong to no
    // row of the level above, or come out of its order, are an error: a
    // report never drops rows silently. Holds one row per level, whatever
    // the size of the result, but for a level held in memory.
    [[nodiscard]] database::ErroBanco avaliar(
        database::Conexao &conexao, ConsumidorNiveis &consumidor) const;
};

} // namespace platform::relatorio
