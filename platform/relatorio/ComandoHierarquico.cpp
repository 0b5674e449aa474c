/*
 * Evaluates a command of nested levels by merging sorted readers. executar opens one forward
 * reader per query level and puts it on its first row; nivel then walks a level and, for each row,
 * calls itself for the level below, which takes rows as long as they carry the parent's key. A
 * grouping level has no reader and cuts the rows of the query beneath it into runs. Cursors do not
 * go back, so a query must give its rows in the order of the level above; a level held in memory
 * is looked up by key instead.
 */
#include "ComandoHierarquico.h"

#include "NivelNaMemoria.h"

#include <memory>
#include <vector>

namespace platform::relatorio {

using database::ErroBanco;
using database::LeitorAdiante;

LinhaNivel::LinhaNivel(QSharedPointer<const QHash<QString, int>> indices, QList<QVariant> valores)
    : m_indices(std::move(indices))
    , m_valores(std::move(valores))
{ }

QVariant LinhaNivel::valor(const QString &campo) const
{
    return valor(indice(campo));
}

// Names are looked up in lower case, the form in which the maps are filled; an unknown name, or a
// row without a map, gives -1.
int LinhaNivel::indice(const QString &campo) const
{
    return m_indices ? m_indices->value(campo.toLower(), -1) : -1;
}

int ComandoHierarquico::indiceNivel(const QString &n) const
{
    for (qsizetype i = 0; i < niveis.size(); ++i) {
        if (niveis.at(i).nome.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString ComandoHierarquico::texto() const
{
    QStringList partes;
    for (const NivelComando &n : niveis) {
        partes << n.nome + QStringLiteral(": ")
                + (n.sql.isEmpty() ? QStringLiteral("GROUP BY ") + n.agrupamento.join(u", ")
                                   : n.sql);
    }
    return partes.join(u'\n');
}

namespace {

// Keys compare as the values they hold: numbers by value, whatever type the
// engine gave them, everything else as text.
bool mesmaChave(const QVariant &a, const QVariant &b)
{
    // Two nulls are the same key, unlike in SQL, and a null equals nothing else, not even an empty
    // text.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const int ta = a.typeId(), tb = b.typeId();
    // The usual case, a key compared with a key of the same reader, without
    // a conversion.
    if (ta == tb && (ta == QMetaType::Int || ta == QMetaType::LongLong))
        return ta == QMetaType::Int ? a.toInt() == b.toInt() : a.toLongLong() == b.toLongLong();
    // An Int 7 and a Double 7.0 meet here as equal. With a text on either side the comparison is
    // by text, so 7 equals "7" but not "07"; dates have no double value and end there too.
    if (ta != QMetaType::QString && tb != QMetaType::QString) {
        bool na = false, nb = false;
        const double da = a.toDouble(&na), db = b.toDouble(&nb);
        if (na && nb)
            return da == db;
    }
    return a.toString() == b.toString();
}

struct Cursor
{
    std::unique_ptr<LeitorAdiante> leitor;
    QSharedPointer<QHash<QString, int>> indices;
    const QList<NivelComando::CampoCalculado> *calculados = nullptr;
    // Stays false for a level held in memory, whose reader is not advanced through avancar, so the
    // closing check for leftover rows passes it by.
    bool temLinha = false;
    // A level read whole ahead, whose reader is done.
    std::unique_ptr<NivelNaMemoria> memoria;
    // The values of memoria's last row handed on, written over by the next.
    QList<QVariant> daMemoria;

    bool avancar()
    {
        // False at the end of the rows and on a failure alike; the caller tells them apart by
        // asking leitor->ok().
        temLinha = leitor->proximo();
        return temLinha;
    }
    LinhaNivel linha() const { return linhaDe(leitor->linha()); }
    LinhaNivel linhaDe(QList<QVariant> lidos) const
    {
        LinhaNivel lida(indices, std::move(lidos));
        if (!calculados || calculados->isEmpty())
            return lida;
        // Calculated values follow the read ones, at the places executar gave their names: with 3
        // columns and 2 calculated fields they stand at 3 and 4. resize fixes that start whatever
        // the length of the row read. Each calculation is given lida, so it cannot use the value
        // of another calculated field.
        QList<QVariant> valores = lida.valores();
        valores.resize(leitor->nomes().size());
        for (const auto &c : *calculados)
            valores << c.valor(lida);
        return LinhaNivel(indices, std::move(valores));
    }
    // The fields by their index in the row, looked up once per command.
    QVariantList valores(const QList<int> &indicesCampos) const
    {
        QVariantList v;
        v.reserve(indicesCampos.size());
        for (int k : indicesCampos)
            v << leitor->valor(k);
        return v;
    }
    QList<int> indicesDe(const QStringList &campos) const
    {
        QList<int> r;
        for (const QString &c : campos)
            r << leitor->indiceCampo(c);
        return r;
    }
};

// One run of a command. nivel and agrupamento return false to stop; m_erro then tells why, and
// stays without error when it was the consumer that stopped, which executar returns as success.
class Avaliacao
{
public:
    Avaliacao(const ComandoHierarquico &c, ConsumidorNiveis &consumidor)
        : m_comando(c)
        , m_consumidor(consumidor)
    { }

    ErroBanco executar(database::Conexao &conexao)
    {
        const auto &niveis = m_comando.niveis;
        if (niveis.isEmpty())
            return ErroBanco::outro(
                QStringLiteral("the command %1 has no level").arg(m_comando.nome));
        m_cursores.resize(niveis.size());
        for (qsizetype i = 0; i < niveis.size(); ++i) {
            const NivelComando &n = niveis.at(i);
            if (!n.agrupamento.isEmpty() && n.sql.isEmpty()) {
                // Groupings may stand only as an unbroken run at the top with a query under them:
                // grouping, query passes; query, grouping, query does not, nor does a grouping as
                // the last level. The loops that go down from a grouping to its query end because
                // of this rule.
                if ((i != 0 && !agrupa(i - 1)) || i + 1 == niveis.size())
                    return ErroBanco::outro(QStringLiteral("the grouping level %1 must stand "
                                                           "above a query level, under groupings "
                                                           "only")
                                                .arg(n.nome));
                continue;
            }
            // Keys pair up by position, so both lists need the same length; a level under a
            // grouping takes the grouping's fields for both.
            if (i > 0
                && (keysOfParent(i).isEmpty() || keysOfChild(i).size() != keysOfParent(i).size()))
                return ErroBanco::outro(
                    QStringLiteral("the level %1 names no relation with its parent").arg(n.nome));
            Cursor &c = m_cursores[size_t(i)];
            c.leitor = std::make_unique<LeitorAdiante>(conexao.abrirLeitor(n.sql, n.valores));
            if (!c.leitor->ok())
                return c.leitor->erro();
            auto indices = QSharedPointer<QHash<QString, int>>::create();
            // Names lead in lower case to their place in the row. A repeated name replaces the
            // earlier one, so a calculated field hides a column of the same name.
            for (qsizetype k = 0; k < c.leitor->nomes().size(); ++k)
                indices->insert(c.leitor->nomes().at(k).toLower(), int(k));
            for (qsizetype k = 0; k < n.calculados.size(); ++k)
                indices->insert(
                    n.calculados.at(k).nome.toLower(), int(c.leitor->nomes().size() + k));
            c.indices = indices;
            c.calculados = &n.calculados;
            if (!n.ordemNaMemoria.isEmpty()) {
                if (ErroBanco e = lerNaMemoria(i, c, conexao); !e.ok())
                    return e;
                continue;
            }
            // The cursors must stand on their first rows before the merge starts, since a level is
            // compared with the current row of the one below.
            c.avancar();
            if (!c.leitor->ok())
                return c.leitor->erro();
            if (n.somenteComFilhos && (i + 1 == niveis.size() || niveis.at(i + 1).sql.isEmpty()))
                return ErroBanco::outro(
                    QStringLiteral("the level %1 stands only over rows below, and has no query "
                                   "level below")
                        .arg(n.nome));
        }
        m_idxFilho.resize(niveis.size());
        m_idxPaiFilhos.resize(niveis.size());
        m_idxOrigem.resize(niveis.size());
        m_indicesGrupo.resize(size_t(niveis.size()));
        for (qsizetype i = 0; i < niveis.size(); ++i) {
            // For a grouping, q goes down to the query beneath, whose cursor holds the fields:
            // with a grouping at 0 and a query at 1, q is 1 for both.
            qsizetype q = i;
            while (agrupa(q))
                ++q;
            const Cursor &c = m_cursores[size_t(q)];
            if (i > 0)
                m_idxFilho[size_t(i)] = c.indicesDe(keysOfChild(i));
            if (agrupa(i))
                m_idxOrigem[size_t(i)] = c.indicesDe(camposAgrupamento(niveis.at(i), false));
            else if (i + 1 < niveis.size())
                m_idxPaiFilhos[size_t(i)] = c.indicesDe(keysOfParent(i + 1));
        }
        // The levels that stand only over rows below are put on their first
        // such row, the deepest first, as the rows below are.
        for (qsizetype i = niveis.size() - 1; i >= 0; --i) {
            if (niveis.at(i).somenteComFilhos && !semFilhosAdiante(i))
                return m_erro;
        }
        if (!nivel(0, nullptr))
            return m_erro;
        // The top level takes its rows without a key, so checking starts below it. With parents 1
        // and 3 and child rows 1, 2, 3 the child cursor stops at 2, which does not match 3, and
        // the run ends with this error. The consumer has by then received the rows that did match.
        for (size_t i = 1; i < m_cursores.size(); ++i) {
            if (m_cursores[i].leitor && m_cursores[i].temLinha)
                return ErroBanco::outro(
                    QStringLiteral("rows of the level %1 belong to no row of the level above, or "
                                   "are not in the order of its rows")
                        .arg(niveis.at(qsizetype(i)).nome));
        }
        return {};
    }

private:
    // Reads level i whole into memory, after checking that it may be.
    ErroBanco lerNaMemoria(qsizetype i, Cursor &c, database::Conexao &conexao)
    {
        const NivelComando &n = m_comando.niveis.at(i);
        if (i == 0 || i + 1 != m_comando.niveis.size() || agrupa(i - 1)
            || keysOfChild(i).size() != 1)
            return ErroBanco::outro(QStringLiteral("the level %1 is held in memory: it must be "
                                                   "the deepest, under a query level, related "
                                                   "by one field")
                                        .arg(n.nome));
        const int chave = c.leitor->indiceCampo(keysOfChild(i).constFirst());
        QList<int> ordem = c.indicesDe(n.ordemNaMemoria);
        if (chave < 0 || ordem.contains(-1))
            return ErroBanco::outro(QStringLiteral("the level %1 has no field %2")
                                        .arg(n.nome,
                                            chave < 0 ? keysOfChild(i).constFirst()
                                                      : n.ordemNaMemoria.at(ordem.indexOf(-1))));
        NivelNaMemoria::Transbordo transbordo;
        transbordo.limite = n.limiteNaMemoria;
        transbordo.pasta = n.pastaTemporaria;
        // The relation values of the level above, read again in its order.
        transbordo.ordemAcima = [this, i, &conexao](QVariantList &chaves) -> ErroBanco {
            const NivelComando &pai = m_comando.niveis.at(i - 1);
            // A second reader on the parent's query, so the parent's own cursor keeps its place.
            // The function refers to this object and to conexao and must not be called once they
            // are gone.
            LeitorAdiante acima = conexao.abrirLeitor(pai.sql, pai.valores);
            if (!acima.ok())
                return acima.erro();
            const QString campo = keysOfParent(i).constFirst();
            const int k = acima.indiceCampo(campo);
            if (k < 0)
                return ErroBanco::outro(
                    QStringLiteral("the level %1 has no field %2").arg(pai.nome, campo));
            while (acima.proximo())
                chaves << acima.valor(k);
            // The loop ends on a failure as well, and a cut list of keys must not pass as whole.
            return acima.ok() ? ErroBanco() : acima.erro();
        };
        c.memoria = std::make_unique<NivelNaMemoria>();
        return c.memoria->ler(
            *c.leitor, chave, ordem, conexao.motor() != database::Motor::PostgreSQL, transbordo);
    }

    bool agrupa(qsizetype i) const
    {
        const NivelComando &n = m_comando.niveis.at(i);
        return !n.agrupamento.isEmpty() && n.sql.isEmpty();
    }
    // A grouping's fields as the query below names them ("A AS B": A), or
    // as the grouping shows them (B).
    static QStringList camposAgrupamento(const NivelComando &n, bool mostrados)
    {
        QStringList campos;
        for (const QString &c : n.agrupamento) {
            // "TOTAL AS T" gives TOTAL as the query's name and T as the shown one; the 4 is the
            // length of " AS " with its blanks.
            const qsizetype como = c.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
            campos << (como < 0 ? c
                    : mostrados ? c.mid(como + 4).trimmed()
                                : c.left(como).trimmed());
        }
        return campos;
    }
    // The fields of level i's parent that relate it.
    QStringList keysOfParent(qsizetype i) const
    {
        return agrupa(i - 1) ? camposAgrupamento(m_comando.niveis.at(i - 1), false)
                             : m_comando.niveis.at(i).chavesPai;
    }
    QStringList keysOfChild(qsizetype i) const
    {
        return agrupa(i - 1) ? camposAgrupamento(m_comando.niveis.at(i - 1), false)
                             : m_comando.niveis.at(i).chavesFilho;
    }

    bool pertence(const Cursor &c, qsizetype i, const QVariantList *chave) const
    {
        if (!chave)
            return true;
        const QList<int> &campos = m_idxFilho[size_t(i)];
        const QList<QVariant> &linha = c.leitor->linha();
        // A field missing from the row counts as null and so matches nothing but a null key.
        for (qsizetype k = 0; k < campos.size(); ++k) {
            const int campo = campos.at(k);
            if (!mesmaChave(campo >= 0 && campo < linha.size() ? linha.at(campo) : QVariant(),
                    chave->at(k)))
                return false;
        }
        return true;
    }

    // Whether the level below's current row belongs to level i's current row.
    bool temFilhos(qsizetype i) const
    {
        const Cursor &abaixo = m_cursores[size_t(i + 1)];
        // Memory is asked by the key itself; a reader can answer for its current row alone, which
        // is why the cursor below must already be past the rows of earlier parents.
        if (abaixo.memoria)
            return abaixo.memoria->tem(
                m_cursores[size_t(i)].valores(m_idxPaiFilhos[size_t(i)]).constFirst());
        if (!abaixo.temLinha)
            return false;
        const QVariantList chave = m_cursores[size_t(i)].valores(m_idxPaiFilhos[size_t(i)]);
        return pertence(abaixo, i + 1, &chave);
    }

    // Skips level i's rows that have no row below; false when reading failed.
    bool semFilhosAdiante(qsizetype i)
    {
        Cursor &c = m_cursores[size_t(i)];
        // With the cursor below on key 3, parents 1 and 2 are passed over and 3 stays; once the
        // level below has run out, the parents left are skipped to the end.
        while (c.temLinha && !temFilhos(i)) {
            c.avancar();
            if (falhou(c))
                return false;
        }
        return true;
    }

    // The next row of query level i.
    bool avancar(qsizetype i)
    {
        Cursor &c = m_cursores[size_t(i)];
        c.avancar();
        if (falhou(c))
            return false;
        return !m_comando.niveis.at(i).somenteComFilhos || semFilhosAdiante(i);
    }

    bool falhou(const Cursor &c)
    {
        if (c.leitor->ok())
            return false;
        m_erro = c.leitor->erro();
        return true;
    }

    // The rows of level i that belong to the parent's key (all of them at
    // the top); false when the evaluation stops.
    bool nivel(qsizetype i, const QVariantList *chave)
    {
        const auto &niveis = m_comando.niveis;
        const bool ultimo = i + 1 == niveis.size();
        const NivelComando &n = niveis.at(i);
        if (!n.agrupamento.isEmpty() && n.sql.isEmpty())
            return agrupamento(i, chave);
        Cursor &c = m_cursores[size_t(i)];
        if (c.memoria) {
            // chave is set here, since a level in memory is not the top one, and holds one value,
            // as lerNaMemoria made sure.
            if (c.memoria->tomar(chave->constFirst(), c.daMemoria,
                    [&] { return m_consumidor.detalhe(int(i), c.linhaDe(c.daMemoria)); }))
                return true;
            // Rows held in a temporary file that cannot be read back fail the
            // run: a report never ends short silently.
            if (!c.memoria->erro().ok())
                m_erro = c.memoria->erro();
            return false;
        }
        while (c.temLinha && pertence(c, i, chave)) {
            const LinhaNivel linha = c.linha();
            if (ultimo) {
                if (!m_consumidor.detalhe(int(i), linha))
                    return false;
            } else {
                // The key is copied out before the descent, and the row's end is told after its
                // children. Parents 1, 2 over children 1, 1, 2 give start, two details, end,
                // start, one detail, end; a parent without children still gets its start and end
                // unless somenteComFilhos skipped it.
                const QVariantList chaveFilhos = c.valores(m_idxPaiFilhos[size_t(i)]);
                if (!m_consumidor.inicioGrupo(int(i), linha) || !nivel(i + 1, &chaveFilhos)
                    || !m_consumidor.fimGrupo(int(i), linha))
                    return false;
            }
            // Moved after the children are read: with somenteComFilhos the next parent is chosen
            // by comparing with the row below, which must have left this parent's rows.
            if (!avancar(i))
                return false;
        }
        return true;
    }

    // A grouping level: a row for each run of equal grouping fields in the
    // level below.
    bool agrupamento(qsizetype i, const QVariantList *chave)
    {
        const NivelComando &n = m_comando.niveis.at(i);
        qsizetype consulta = i + 1;
        while (agrupa(consulta))
            ++consulta;
        Cursor &abaixo = m_cursores[size_t(consulta)];
        const QList<int> &origem = m_idxOrigem[size_t(i)];
        QSharedPointer<QHash<QString, int>> &indices = m_indicesGrupo[size_t(i)];
        if (!indices) {
            const QStringList mostrados = camposAgrupamento(n, true);
            indices = QSharedPointer<QHash<QString, int>>::create();
            for (qsizetype k = 0; k < mostrados.size(); ++k)
                indices->insert(mostrados.at(k).toLower(), int(k));
        }
        while (abaixo.temLinha && pertence(abaixo, i, chave)) {
            // Taken from the group's first row, before the call for level i + 1 moves the cursor
            // past it. Under one grouping, field values A, A, B make two groups, while A, B, A
            // make three, so the query must keep equal values together.
            const QVariantList grupo = abaixo.valores(origem);
            const LinhaNivel linha(indices, grupo);
            if (!m_consumidor.inicioGrupo(int(i), linha) || !nivel(i + 1, &grupo)
                || !m_consumidor.fimGrupo(int(i), linha))
                return false;
            if (falhou(abaixo))
                return false;
        }
        return true;
    }

    const ComandoHierarquico &m_comando;
    ConsumidorNiveis &m_consumidor;
    std::vector<Cursor> m_cursores;
    // Per level: its relation fields in the cursor its rows come from; a
    // grouping's fields; a query level's fields that relate the level below.
    std::vector<QList<int>> m_idxFilho;
    std::vector<QList<int>> m_idxOrigem;
    std::vector<QList<int>> m_idxPaiFilhos;
    // A grouping level's field names, made on its first row.
    std::vector<QSharedPointer<QHash<QString, int>>> m_indicesGrupo;
    ErroBanco m_erro;
};

} // namespace

ErroBanco ComandoHierarquico::avaliar(
    database::Conexao &conexao, ConsumidorNiveis &consumidor) const
{
    // The readers opened for the run belong to this object and go with it, so another call starts
    // afresh.
    Avaliacao a(*this, consumidor);
    return a.executar(conexao);
}

} // namespace platform::relatorio
