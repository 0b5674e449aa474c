/*
 * Keeps a register's rows in memory as bare value lists and moves a cursor over them. Loading
 * fills m_linhas, refazerVisiveis derives the indices that pass the filter, and m_posicao counts
 * within those indices, so the current row is reached through both. mapa rebuilds a row as a map
 * on the way out, and reduzida flattens one on the way in. A light set also holds one completed
 * row, tied to its index in m_linhas. Edits stay in a separate buffer until aceitar takes the
 * stored row or cancelar drops them.
 */
#include "ConjuntoRegistros.h"

#include "Registros.h"

using platform::database::Conexao;
using platform::database::ErroBanco;

QVariant ConjuntoRegistros::valor(const QVariantMap &linha, const QString &coluna)
{
    const auto exato = linha.constFind(coluna);
    if (exato != linha.cend())
        return exato.value();
    for (auto i = linha.cbegin(); i != linha.cend(); ++i) {
        if (i.key().compare(coluna, Qt::CaseInsensitive) == 0)
            return i.value();
    }
    return {};
}

void ConjuntoRegistros::definirValor(
    QVariantMap &linha, const QString &coluna, const QVariant &valor)
{
    // Every spelling of the name goes before the insert: with "nome" left beside a new "Nome",
    // valor asked for "nome" would still give the old value.
    for (auto i = linha.begin(); i != linha.end();) {
        if (i.key().compare(coluna, Qt::CaseInsensitive) == 0)
            i = linha.erase(i);
        else
            ++i;
    }
    linha.insert(coluna, valor);
}

ErroBanco ConjuntoRegistros::carregar(Conexao &conexao, const DescricaoCadastro &descricao)
{
    QStringList leves;
    if (!descricao.colunasLeves.isEmpty())
        leves = QStringList { descricao.chave } + descricao.colunasLeves;
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(leves.isEmpty() ? QStringLiteral("*") : leves.join(QStringLiteral(", ")),
                          descricao.tabela);
    if (!descricao.ordem.isEmpty())
        sql += QStringLiteral(" ORDER BY %1").arg(descricao.ordem);
    // The rows are kept as the query gives them, shared rather than copied.
    // One query on the connection itself: a reader of its own would open
    // another PostgreSQL session for every load.
    const platform::database::Registros r = conexao.consultar(sql);
    if (!r.ok())
        return r.erro();
    m_colunas.clear();
    // Light columns take the description's spelling by position, as the SELECT lists them in this
    // same order.
    for (int c = 0; c < r.campos(); ++c)
        m_colunas << (leves.isEmpty() ? r.nomeCampo(c) : leves.at(c));
    m_linhas = r.linhas();
    recomecar();
    m_colunasLeves = leves;
    return {};
}

void ConjuntoRegistros::definir(QList<QVariantMap> linhas)
{
    m_colunas.clear();
    m_linhas.clear();
    m_linhas.reserve(linhas.size());
    // Must be empty before the loop: reduzida gathers new column names only while no light columns
    // are set.
    m_colunasLeves.clear();
    for (const QVariantMap &linha : std::as_const(linhas))
        m_linhas << reduzida(linha);
    recomecar();
}

// Drops any open edit and the completed row, whose index would point into the old rows. The filter
// stays in force and narrows the new rows too.
void ConjuntoRegistros::recomecar()
{
    m_completa.clear();
    m_indiceCompleta = -1;
    m_modo = SemEdicao;
    m_buffer.clear();
    refazerVisiveis();
    m_posicao = vazio() ? -1 : 0;
}

QVariantMap ConjuntoRegistros::atual() const
{
    if (!temAtual())
        return {};
    const int indice = m_visiveis.at(m_posicao);
    return indice == m_indiceCompleta ? m_completa : mapa(indice);
}

bool ConjuntoRegistros::precisaCompletar() const
{
    return !m_colunasLeves.isEmpty() && temAtual() && m_visiveis.at(m_posicao) != m_indiceCompleta;
}

void ConjuntoRegistros::completar(const QVariantMap &completa)
{
    if (!temAtual())
        return;
    m_completa = completa;
    m_indiceCompleta = m_visiveis.at(m_posicao);
}

QVariantList ConjuntoRegistros::reduzida(const QVariantMap &linha)
{
    if (m_colunasLeves.isEmpty()) {
        for (auto i = linha.cbegin(); i != linha.cend(); ++i) {
            if (!m_colunas.contains(i.key(), Qt::CaseInsensitive))
                m_colunas << i.key();
        }
    }
    QVariantList valores;
    valores.reserve(m_colunas.size());
    for (const QString &c : std::as_const(m_colunas))
        valores << valor(linha, c);
    return valores;
}

QVariantMap ConjuntoRegistros::mapa(int indice) const
{
    const QVariantList &valores = m_linhas.at(indice);
    QVariantMap linha;
    // A row may be shorter than m_colunas: given {A} and then {A, B}, the first keeps one value,
    // and B is simply absent from its map.
    for (qsizetype c = 0; c < valores.size() && c < m_colunas.size(); ++c) {
        if (valores.at(c).isValid())
            linha.insert(m_colunas.at(c), valores.at(c));
    }
    return linha;
}

QVariantMap ConjuntoRegistros::linha(int posicao) const
{
    return posicao >= 0 && posicao < contagem() ? mapa(m_visiveis.at(posicao)) : QVariantMap {};
}

void ConjuntoRegistros::primeiro()
{
    m_posicao = vazio() ? -1 : 0;
}

void ConjuntoRegistros::ultimo()
{
    m_posicao = contagem() - 1;
}

void ConjuntoRegistros::anterior()
{
    if (m_posicao > 0)
        --m_posicao;
}

void ConjuntoRegistros::proximo()
{
    // From -1 this steps onto row 0 when there are rows; on an empty set the test is -1 < -1 and
    // nothing moves.
    if (m_posicao < contagem() - 1)
        ++m_posicao;
}

void ConjuntoRegistros::irPara(int posicao)
{
    m_posicao = posicao >= 0 && posicao < contagem() ? posicao : -1;
}

int ConjuntoRegistros::procurar(const Criterio &criterio, int de) const
{
    for (int p = qMax(de, 0); p < contagem(); ++p) {
        if (criterio(linha(p)))
            return p;
    }
    return -1;
}

void ConjuntoRegistros::filtrar(Criterio criterio)
{
    m_filtro = std::move(criterio);
    refazerVisiveis();
    m_posicao = vazio() ? -1 : 0;
}

void ConjuntoRegistros::removerFiltro()
{
    if (!m_filtro)
        return;
    // The row is remembered by its index in m_linhas, since positions change with the filter: with
    // rows 2 and 5 visible, position 1 is row 5, and becomes position 5 once all are visible.
    const int linhaAtual = temAtual() ? m_visiveis.at(m_posicao) : -1;
    m_filtro = nullptr;
    refazerVisiveis();
    m_posicao
        = linhaAtual >= 0 ? static_cast<int>(m_visiveis.indexOf(linhaAtual)) : (vazio() ? -1 : 0);
}

void ConjuntoRegistros::editar()
{
    m_modo = EmEdicao;
    m_buffer = atual();
}

void ConjuntoRegistros::novo()
{
    m_posicaoAntesDoNovo = m_posicao;
    m_modo = NovoRegistro;
    m_buffer.clear();
    m_posicao = -1;
}

void ConjuntoRegistros::cancelar()
{
    if (m_modo == NovoRegistro)
        m_posicao = m_posicaoAntesDoNovo;
    m_modo = SemEdicao;
    m_buffer.clear();
}

void ConjuntoRegistros::aceitar(const QVariantMap &gravada)
{
    if (m_modo == NovoRegistro || !temAtual()) {
        m_linhas << reduzida(gravada);
        refazerVisiveis();
        const int indice = static_cast<int>(m_linhas.size()) - 1;
        // The filter may hide the new row; the position then returns to where novo() left it.
        const int p = static_cast<int>(m_visiveis.indexOf(indice));
        m_posicao = p >= 0 ? p : m_posicaoAntesDoNovo;
    } else {
        // The visible list is not rebuilt here, so an edited row that no longer meets the filter
        // stays in view until the next rebuild.
        m_linhas[m_visiveis.at(m_posicao)] = reduzida(gravada);
    }
    if (!m_colunasLeves.isEmpty())
        completar(gravada);
    m_modo = SemEdicao;
    m_buffer.clear();
}

void ConjuntoRegistros::removerAtual()
{
    if (!temAtual())
        return;
    // Removal shifts the index of each later row, so the completed row is dropped and the visible
    // list rebuilt. The unchanged position now names the following row, or is pulled back to the
    // last one, -1 when none is left.
    m_linhas.removeAt(m_visiveis.at(m_posicao));
    m_completa.clear();
    m_indiceCompleta = -1;
    refazerVisiveis();
    if (m_posicao >= contagem())
        m_posicao = contagem() - 1;
}

void ConjuntoRegistros::refazerVisiveis()
{
    m_visiveis.clear();
    for (int i = 0; i < m_linhas.size(); ++i) {
        if (!m_filtro || m_filtro(mapa(i)))
            m_visiveis << i;
    }
}
