/*
 * Keeps requests for an operator's consent in three lists, waiting, released and denied, matched
 * by terminal and reader. SolicitarAutorizacao queues a request, SolicitarSenha shows the front
 * one, and Responder moves it by id to an answered list, where SituacaoDaAutorizacao finds it
 * until a Remover call takes it out. Neither an answer nor a removal shows the next request: that
 * takes another call of SolicitarSenha.
 */
#include "motor/COLAutorizacoes.h"

#include <algorithm>

namespace {

bool doPar(const CAutorizacao &a, quint8 numeroZarvo, quint8 leitor)
{
    return a.numeroZarvo == numeroZarvo && a.NumeroLeitor == leitor;
}

} // namespace

COLAutorizacoes::COLAutorizacoes(Tick tick)
    : m_tick(std::move(tick))
{ }

// The window goes first: it may still hold the id of a request.
COLAutorizacoes::~COLAutorizacoes()
{
    m_janela.reset();
}

void COLAutorizacoes::DefinirJanela(std::unique_ptr<IJanelaAutorizacao> janela)
{
    m_janela = std::move(janela);
}

quint64 COLAutorizacoes::SolicitarAutorizacao(
    const QString &pessoa, const QString &localDestino, quint8 numeroZarvo, quint8 leitor)
{
    // A request the terminal stopped waiting for must not answer this one.
    const bool mostrada = !m_pendentes.empty() && doPar(m_pendentes.front(), numeroZarvo, leitor);
    // Clearing the pair from all three lists keeps at most one request per terminal and reader, so
    // its situation is never ambiguous. Whether the front was on show is worked out before this,
    // since the erase changes the front.
    const auto doMesmoPar = [&](const CAutorizacao &a) {
        return doPar(a, numeroZarvo, leitor);
    };
    for (auto *lista : { &m_pendentes, &m_liberadas, &m_negadas })
        lista->erase(std::remove_if(lista->begin(), lista->end(), doMesmoPar), lista->end());
    if (mostrada && m_janela)
        m_janela->Descarregar();

    CAutorizacao a;
    // Ids are not reused, so a late answer to a dropped request finds nothing in Responder.
    a.Id = m_proximoId++;
    a.Pessoa = pessoa;
    a.LocalDestino = localDestino;
    a.numeroZarvo = numeroZarvo;
    a.NumeroLeitor = leitor;
    m_pendentes.push_back(a);
    if (m_pendentes.size() == 1)
        SolicitarSenha();
    return a.Id;
}

void COLAutorizacoes::SolicitarSenha()
{
    if (m_pendentes.empty())
        return;
    CAutorizacao &primeira = m_pendentes.front();
    // Set once: showing the request again does not extend its time. It starts even when there is
    // no window.
    if (!primeira.TimeoutAutorizacao)
        primeira.TimeoutAutorizacao = m_tick();
    if (m_janela)
        m_janela->SolicitarAutorizacao(primeira, SegundosTimeout);
}

void COLAutorizacoes::RemoverTodos(qint32 numeroZarvo)
{
    const auto doZarvo = [numeroZarvo](const CAutorizacao &a) {
        return a.numeroZarvo == numeroZarvo;
    };
    // Read before the erase, which may put another terminal's request at the front.
    const bool mostrada = !m_pendentes.empty() && doZarvo(m_pendentes.front());
    for (auto *lista : { &m_liberadas, &m_negadas, &m_pendentes })
        lista->erase(std::remove_if(lista->begin(), lista->end(), doZarvo), lista->end());
    if (mostrada && m_janela)
        m_janela->Descarregar();
}

COLAutorizacoes::Situacao COLAutorizacoes::SituacaoDaAutorizacao(
    quint8 numeroZarvo, quint8 leitor) const
{
    const auto doMesmoPar = [&](const CAutorizacao &a) {
        return doPar(a, numeroZarvo, leitor);
    };
    if (std::any_of(m_pendentes.begin(), m_pendentes.end(), doMesmoPar))
        return Pendente;
    if (std::any_of(m_liberadas.begin(), m_liberadas.end(), doMesmoPar))
        return Liberada;
    return Negada;
}

void COLAutorizacoes::removerPrimeira(
    std::vector<CAutorizacao> &lista, quint8 numeroZarvo, quint8 leitor)
{
    const auto it = std::find_if(lista.begin(), lista.end(),
        [&](const CAutorizacao &a) { return doPar(a, numeroZarvo, leitor); });
    if (it != lista.end())
        lista.erase(it);
}

void COLAutorizacoes::RemoverAutorizacaoLiberada(quint8 numeroZarvo, quint8 leitor)
{
    removerPrimeira(m_liberadas, numeroZarvo, leitor);
}

void COLAutorizacoes::RemoverAutorizacaoNegada(quint8 numeroZarvo, quint8 leitor)
{
    removerPrimeira(m_negadas, numeroZarvo, leitor);
}

bool COLAutorizacoes::Responder(quint64 id, bool liberada)
{
    const auto it = std::find_if(
        m_pendentes.begin(), m_pendentes.end(), [id](const CAutorizacao &a) { return a.Id == id; });
    if (it == m_pendentes.end())
        return false;
    (liberada ? m_liberadas : m_negadas).push_back(*it);
    // Erased only after the copy above, because erasing invalidates the iterator.
    m_pendentes.erase(it);
    return true;
}

bool COLAutorizacoes::TempoEsgotado(quint64 id) const
{
    const auto it = std::find_if(
        m_pendentes.begin(), m_pendentes.end(), [id](const CAutorizacao &a) { return a.Id == id; });
    if (it == m_pendentes.end() || !it->TimeoutAutorizacao)
        return false;
    // The clock counts milliseconds: with 15 s, a request first shown at 2000 expires at 17000. A
    // request not shown yet has no start and does not expire.
    return qAbs(m_tick() - *it->TimeoutAutorizacao) >= qint64(SegundosTimeout) * 1000;
}
