/*
 * Keeps the picker's state apart from its widgets and applies the rules of each step. Iniciar
 * takes the modes from the owner, so they must be added before it runs. Procurar sends the search
 * through the owner and copies its rows into the found list, Selecionar moves copies on to the
 * selected list, and Confirmar checks the whole before the owner reads it back.
 */
#include "FormularioSelecaoRegistro.h"

#include "CFormSelecaoRegistros.h"

#include <QTime>

FormularioSelecaoRegistro::FormularioSelecaoRegistro(CFormSelecaoRegistros &dono)
    : m_dono(dono)
{ }

void FormularioSelecaoRegistro::Iniciar(const QDateTime &agora)
{
    m_texto.clear();
    m_todos = false;
    m_encontrados.clear();
    m_selecionados.clear();
    const QTime t = agora.time();
    // Seconds are dropped: 14:37:52 becomes 14:37:00. Both ends start equal, which Confirmar
    // accepts.
    const QDateTime minuto(agora.date(), QTime(t.hour(), t.minute()));
    m_inicio = minuto;
    m_fim = minuto;
    m_modos = m_dono.NomesFormas();
    m_modo = m_modos.isEmpty() ? -1 : 0;
}

void FormularioSelecaoRegistro::EscolherModo(int indice)
{
    // Any index outside the list becomes -1, which Procurar takes as no mode chosen.
    m_modo = indice >= 0 && indice < m_modos.size() ? indice : -1;
    m_encontrados.clear();
    m_selecionados.clear();
}

std::optional<CSRFormaSelecao::ResultadoProcura> FormularioSelecaoRegistro::Procurar()
{
    if (m_modo < 0)
        return std::nullopt;
    auto r = m_dono.Procurar(NomeModo(), m_texto.trimmed());
    if (!r.encontrou())
        return r;
    m_encontrados.clear();
    // A copy, since walking the rows moves their cursor and the owner gives only a const
    // reference.
    auto linhas = m_dono.RegistrosEncontrados();
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo())
        m_encontrados.append({ linhas.valor(0), linhas.valor(1).toString() });
    return r;
}

FormularioSelecaoRegistro::Aviso FormularioSelecaoRegistro::Selecionar(int linha)
{
    if (linha < 0 || linha >= m_encontrados.size())
        return SemAviso;
    // A record already chosen is no attempt to add one: nothing to say,
    // also when the list is full.
    const Item &item = m_encontrados.at(linha);
    for (const Item &s : m_selecionados) {
        // The key decides, not the text: two records showing the same text can both be selected.
        if (s.chave == item.chave)
            return SemAviso;
    }
    // With a limit of 10, the tenth record is added and the eleventh refused.
    if (m_selecionados.size() >= m_dono.MaxRegistrosSelecionados)
        return SelecaoCheia;
    m_selecionados.append(item);
    return SemAviso;
}

void FormularioSelecaoRegistro::Remover(int linha)
{
    if (linha >= 0 && linha < m_selecionados.size())
        m_selecionados.removeAt(linha);
}

QString FormularioSelecaoRegistro::ValorChaveSelecionado(int indice) const
{
    // Index 1 reads element 0; an index outside the list gives a default item and so an empty
    // text.
    return m_selecionados.value(indice - 1).chave.toString();
}

void FormularioSelecaoRegistro::DefinirPeriodo(const QDateTime &inicio, const QDateTime &fim)
{
    m_inicio = inicio;
    m_fim = fim;
}

FormularioSelecaoRegistro::Aviso FormularioSelecaoRegistro::Confirmar()
{
    if (m_selecionados.isEmpty() && !m_todos)
        return NadaSelecionado;
    if (m_dono.PeriodoVisivel && m_inicio > m_fim)
        return PeriodoInvalido;
    // The owner's SelecaoFinalizada runs inside this call, before the window learns that it may
    // close.
    m_dono.ProcessarForm(*this);
    return SemAviso;
}
