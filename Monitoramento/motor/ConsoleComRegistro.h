#pragma once

#include "motor/EventosZarvo.h"

class GravadorRegistros;

// The console as the engine and the operator's commands speak to it: what an
// event stores (an access record, an Eventos row) is stored first, through the
// one writer, and only then is the console told, so that it lists what was
// stored. A row the database cannot take now waits in the writer's journal
// (a debug line, and an alert when the keeping starts and ends); one it
// refuses for good becomes a debug line of the engine (the access record's
// also a line of log.txt); the engine goes on either way.
class ConsoleComRegistro final : public IConsoleZarvos
{
public:
    ConsoleComRegistro(GravadorRegistros &gravador, IConsoleZarvos &console);

    void Evento(EventosZarvo evento, CZarvo &zarvo) override;
    void EventoDaLiberacao(
        EventosZarvo evento, CZarvo &zarvo, const PessoaDoEvento &pessoa) override;
    void AcessoNegado(qint32 motivo, CZarvo &zarvo) override;
    void GravaBilheteNegadoBloqueado(CZarvo &zarvo, quint8 tipoBilhete) override;
    void AdicionaEvento(qint32 tipo, CZarvo &zarvo, const QString &texto) override;

    void GravarDebug(const QString &texto) override { m_console.GravarDebug(texto); }
    void SetaStatus(const QString &texto, bool timer) override
    {
        m_console.SetaStatus(texto, timer);
    }
    void IncluirFoto(CZarvo &zarvo) override { m_console.IncluirFoto(zarvo); }
    void PausaLista(COLZarvo &colecao) override { m_console.PausaLista(colecao); }
    void PausaTemplates(COLZarvo &colecao) override { m_console.PausaTemplates(colecao); }
    void EstadoPollingMudou(EstadoPolling estado) override { m_console.EstadoPollingMudou(estado); }
    void ZarvosCarregados() override { m_console.ZarvosCarregados(); }
    void EncerrarPrograma() override { m_console.EncerrarPrograma(); }

    // A passage the writer stored already (from the station's journal of
    // releases): the console is told, as of one the event stored.
    void PassagemGravada(CZarvo &zarvo);

    // Stores what the writer keeps in its journal when its try is due, and
    // tells the operator (at the terminal given) what changed.
    void Escoar(CZarvo &zarvo);

    // The start of the debug line of an access record that was not stored.
    static QString InicioFalhaBilhete();

private:
    void gravarEvento(qint32 tipo, CZarvo &zarvo, const PessoaDoEvento *daLiberacao = nullptr);
    void avisar(CZarvo &zarvo);

    GravadorRegistros &m_gravador;
    IConsoleZarvos &m_console;
};
