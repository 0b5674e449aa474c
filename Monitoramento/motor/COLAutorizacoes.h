#pragma once

#include "motor/CAutorizacao.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

// The window that shows the oldest waiting request and takes the operator's
// answer (frmAutorizacao in the monitor). The queue opens it and unloads it;
// the window answers through COLAutorizacoes::Responder.
class IJanelaAutorizacao
{
public:
    virtual ~IJanelaAutorizacao() = default;
    // Shows the request, or refreshes the window with it; modeless, on top,
    // without taking the focus.
    virtual void SolicitarAutorizacao(const CAutorizacao &pedido, qint32 segundosTimeout) = 0;
    // Closes the window without an answer (its request went away).
    virtual void Descarregar() = 0;
};

// The queue of accesses that wait for an operator's consent, owned by the
// terminal collection for its whole life. Requests wait in order of arrival
// and are shown one at a time, oldest first; an answered request waits in
// the released or denied list until its terminal takes it up.
class COLAutorizacoes
{
public:
    using Tick = std::function<qint64()>;

    // tick: the engine's millisecond clock, read at every use.
    explicit COLAutorizacoes(Tick tick);
    ~COLAutorizacoes();
    COLAutorizacoes(const COLAutorizacoes &) = delete;
    COLAutorizacoes &operator=(const COLAutorizacoes &) = delete;

    // Seconds a shown request may wait for its answer
    // (Configuracoes.TempoEsperaAutorizacao); 15 until the settings are read.
    qint32 SegundosTimeout = 15;

    // The window of the terminal requests; none: requests wait unseen.
    void DefinirJanela(std::unique_ptr<IJanelaAutorizacao> janela);
    IJanelaAutorizacao *Janela() const { return m_janela.get(); }

    // Queues a request and shows it at once when it is the only one waiting.
    // An earlier request of the same terminal and reader, answered or not,
    // is dropped first: the terminal no longer waits for it. The request's id.
    quint64 SolicitarAutorizacao(
        const QString &pessoa, const QString &localDestino, quint8 numeroZarvo, quint8 leitor);
    // (Re)shows the oldest waiting request; its time limit starts the first
    // time it is shown.
    void SolicitarSenha();
    // Drops every request of the terminal from the three lists; the window
    // closes when it was showing one of them.
    void RemoverTodos(qint32 numeroZarvo);

    enum Situacao : qint32 { Pendente = 0, Liberada = 1, Negada = 2 };
    // Pending while it waits, released when granted, denied otherwise (also
    // when no request of that pair is known).
    Situacao SituacaoDaAutorizacao(quint8 numeroZarvo, quint8 leitor) const;
    void RemoverAutorizacaoLiberada(quint8 numeroZarvo, quint8 leitor);
    void RemoverAutorizacaoNegada(quint8 numeroZarvo, quint8 leitor);

    // --- what the window uses ---
    // The operator's answer to the waiting request of that id: it moves to
    // the released or the denied list. False when that request no longer
    // waits (it was dropped meanwhile), and nothing changes.
    bool Responder(quint64 id, bool liberada);
    // The shown request of that id has waited SegundosTimeout seconds or
    // more since it was first shown.
    bool TempoEsgotado(quint64 id) const;

    const std::vector<CAutorizacao> &Pendentes() const { return m_pendentes; }
    const std::vector<CAutorizacao> &Liberadas() const { return m_liberadas; }
    const std::vector<CAutorizacao> &Negadas() const { return m_negadas; }

private:
    static void removerPrimeira(
        std::vector<CAutorizacao> &lista, quint8 numeroZarvo, quint8 leitor);

    Tick m_tick;
    std::unique_ptr<IJanelaAutorizacao> m_janela;
    std::vector<CAutorizacao> m_pendentes;
    std::vector<CAutorizacao> m_liberadas;
    std::vector<CAutorizacao> m_negadas;
    quint64 m_proximoId = 1;
};
