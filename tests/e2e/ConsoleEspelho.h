/*
 * Wraps one console in another: every override first lets ConsoleGravada record the call, then
 * hands the same arguments to the wrapped window. With that order the record is already in place
 * when the window starts to react. The test can therefore inspect the engine's calls while the
 * window does its real work.
 */
#pragma once

// The main window as the engine's console, seen by the test: every call
// reaches the real window (its lists, tree, Eventos and Bilhetes rows) and is
// recorded on the way, so that a run can wait for the engine's own events.

#include "../motor/ConsoleGravada.h"

// Each method needs both calls. One that is left to the base class would be recorded but would
// never reach the window, and the window would silently miss that part of the run.
class ConsoleEspelho final : public ConsoleGravada
{
public:
    explicit ConsoleEspelho(IConsoleZarvos &janela)
        : m_janela(janela)
    { }

    void Evento(EventosZarvo evento, CZarvo &zarvo) override
    {
        ConsoleGravada::Evento(evento, zarvo);
        m_janela.Evento(evento, zarvo);
    }
    void EventoDaLiberacao(
        EventosZarvo evento, CZarvo &zarvo, const PessoaDoEvento &pessoa) override
    {
        ConsoleGravada::EventoDaLiberacao(evento, zarvo, pessoa);
        m_janela.EventoDaLiberacao(evento, zarvo, pessoa);
    }
    void AcessoNegado(qint32 motivo, CZarvo &zarvo) override
    {
        ConsoleGravada::AcessoNegado(motivo, zarvo);
        m_janela.AcessoNegado(motivo, zarvo);
    }
    void GravaBilheteNegadoBloqueado(CZarvo &zarvo, quint8 tipoBilhete) override
    {
        ConsoleGravada::GravaBilheteNegadoBloqueado(zarvo, tipoBilhete);
        m_janela.GravaBilheteNegadoBloqueado(zarvo, tipoBilhete);
    }
    void GravarDebug(const QString &texto) override
    {
        ConsoleGravada::GravarDebug(texto);
        m_janela.GravarDebug(texto);
    }
    void SetaStatus(const QString &texto, bool timer) override
    {
        ConsoleGravada::SetaStatus(texto, timer);
        m_janela.SetaStatus(texto, timer);
    }
    void AdicionaEvento(qint32 tipo, CZarvo &zarvo, const QString &texto) override
    {
        ConsoleGravada::AdicionaEvento(tipo, zarvo, texto);
        m_janela.AdicionaEvento(tipo, zarvo, texto);
    }
    void IncluirFoto(CZarvo &zarvo) override
    {
        ConsoleGravada::IncluirFoto(zarvo);
        m_janela.IncluirFoto(zarvo);
    }
    void PausaLista(COLZarvo &colecao) override
    {
        ConsoleGravada::PausaLista(colecao);
        m_janela.PausaLista(colecao);
    }
    void PausaTemplates(COLZarvo &colecao) override
    {
        ConsoleGravada::PausaTemplates(colecao);
        m_janela.PausaTemplates(colecao);
    }
    void EstadoPollingMudou(EstadoPolling estado) override
    {
        ConsoleGravada::EstadoPollingMudou(estado);
        m_janela.EstadoPollingMudou(estado);
    }
    void EncerrarPrograma() override
    {
        ConsoleGravada::EncerrarPrograma();
        m_janela.EncerrarPrograma();
    }

private:
    // Not owned, and valid only while the window lives. SitioDemo::TearDown destroys the window,
    // and with it the engine that calls this object, before the mirror, so no call arrives through
    // a dangling reference.
    IConsoleZarvos &m_janela;
};
