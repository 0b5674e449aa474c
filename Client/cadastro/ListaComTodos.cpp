/*
 * Keeps the ticks of a check list and their running count in step, without touching a widget.
 * Preencher resets everything, after which m_entradas and m_marcas have the same length and share
 * their indexes. Ticks from the control go through Marcar, while a stored choice goes through
 * MarcarSemRegras and needs AjustarTodos afterwards, which recounts from the marks.
 */
#include "ListaComTodos.h"

ListaComTodos::ListaComTodos(bool teclaEspaco)
    : m_teclaEspaco(teclaEspaco)
{ }

void ListaComTodos::Preencher(const QString &todos, const QList<Entrada> &registros)
{
    m_entradas.clear();
    if (!registros.isEmpty()) {
        m_entradas.append({ todos, 0 });
        m_entradas.append(registros);
    }
    m_marcas = QList<bool>(m_entradas.size(), false);
    m_contagem = 0;
    m_atual = -1;
}

QList<qint32> ListaComTodos::Chaves() const
{
    QList<qint32> chaves;
    for (int i = 1; i < m_entradas.size(); ++i) {
        if (m_marcas.at(i))
            chaves.append(m_entradas.at(i).chave);
    }
    return chaves;
}

bool ListaComTodos::Marcar(int k, bool marcada)
{
    if (k < 0 || k >= m_entradas.size())
        return false;
    m_marcas[k] = marcada;
    if (*m_pular) {
        *m_pular = false;
        // The entry keeps what the control shows; the count follows it, so
        // that it never differs from the ticked entries.
        if (k > 0)
            m_contagem += marcada ? 1 : -1;
        return false;
    }
    if (m_atual < 0) {
        if (k > 0)
            m_contagem += marcada ? 1 : -1;
        return true;
    }
    // Entry 0 is no record: with 4 entries registros is 3, so the tick that brings the count to 3
    // also ticks entry 0, and unticking any record clears it.
    const int registros = static_cast<int>(m_entradas.size()) - 1;
    if (k > 0) {
        if (marcada) {
            ++m_contagem;
            if (m_contagem == registros)
                m_marcas[0] = true;
        } else {
            // The floor keeps the count from going negative when an untick arrives for an entry
            // that was not counted.
            m_contagem = std::max(0, m_contagem - 1);
            m_marcas[0] = false;
        }
        return true;
    }
    m_contagem = marcada ? registros : 0;
    for (int i = 1; i <= registros; ++i)
        m_marcas[i] = marcada;
    m_atual = 0;
    return true;
}

void ListaComTodos::MarcarSemRegras(int k, bool marcada)
{
    if (k >= 0 && k < m_marcas.size())
        m_marcas[k] = marcada;
}

void ListaComTodos::AjustarTodos()
{
    m_contagem = 0;
    for (int i = 1; i < m_marcas.size(); ++i)
        m_contagem += m_marcas.at(i) ? 1 : 0;
    // An empty list has no entry 0 to write to.
    if (!m_marcas.isEmpty())
        m_marcas[0] = m_contagem == m_marcas.size() - 1;
}

bool ListaComTodos::TeclaEspaco(bool acaoDoControle)
{
    if (!m_teclaEspaco)
        return false;
    *m_pular = acaoDoControle;
    return true;
}
