#pragma once

// A console that records what the polling engine tells it, for the engine's
// tests and for the tests of the work built on the engine.

#include "motor/COLZarvo.h"
#include "motor/LinhaEvento.h"
#include "terminal/CZarvo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class ConsoleGravada : public IConsoleZarvos
{
public:
    struct EventoGravado
    {
        EventosZarvo evento;
        qint32 zarvo = 0;
        qint32 estado = 0; // the terminal's state when it was raised
        qint32 argumento = 0; // AcessoNegado's reason, the record type of event 28
        // The person an event of a journaled release names (EventoDaLiberacao).
        std::optional<PessoaDoEvento> daLiberacao;
    };
    struct LinhaEvento
    {
        qint32 tipo = 0;
        qint32 zarvo = 0;
        QString texto;
    };

    std::vector<EventoGravado> eventos;
    QStringList debug;
    std::vector<std::pair<QString, bool>> status;
    std::vector<LinhaEvento> linhas;
    std::vector<qint32> fotos;
    std::vector<EstadoPolling> estados;
    int pausasLista = 0;
    int pausasTemplates = 0;
    int encerramentos = 0;
    // What the pause windows do while open; none: they stay open until the
    // test resumes polling itself.
    std::function<void(COLZarvo &)> aoPausarLista;
    std::function<void(COLZarvo &)> aoPausarTemplates;
    // What the main window's handler of an event does, after it was recorded.
    std::function<void(EventosZarvo, CZarvo &)> aoEvento;

    void Evento(EventosZarvo evento, CZarvo &zarvo) override
    {
        eventos.push_back(
            { evento, zarvo.Configuracao().Numero, zarvo.EstadoAtual(), 0, std::nullopt });
        if (aoEvento)
            aoEvento(evento, zarvo);
    }
    void EventoDaLiberacao(
        EventosZarvo evento, CZarvo &zarvo, const PessoaDoEvento &pessoa) override
    {
        eventos.push_back({ evento, zarvo.Configuracao().Numero, zarvo.EstadoAtual(), 0, pessoa });
        if (aoEvento)
            aoEvento(evento, zarvo);
    }
    void AcessoNegado(qint32 motivo, CZarvo &zarvo) override
    {
        eventos.push_back({ EventosZarvo::AcessoNegado, zarvo.Configuracao().Numero,
            zarvo.EstadoAtual(), motivo, std::nullopt });
    }
    void GravaBilheteNegadoBloqueado(CZarvo &zarvo, quint8 tipoBilhete) override
    {
        eventos.push_back({ EventosZarvo::GravaBilheteNegadoBloqueado, zarvo.Configuracao().Numero,
            zarvo.EstadoAtual(), tipoBilhete, std::nullopt });
    }
    void GravarDebug(const QString &texto) override { debug << texto; }
    void SetaStatus(const QString &texto, bool timer) override
    {
        status.emplace_back(texto, timer);
    }
    void AdicionaEvento(qint32 tipo, CZarvo &zarvo, const QString &texto) override
    {
        linhas.push_back({ tipo, zarvo.Configuracao().Numero, texto });
    }
    void IncluirFoto(CZarvo &zarvo) override { fotos.push_back(zarvo.Configuracao().Numero); }
    void PausaLista(COLZarvo &colecao) override
    {
        ++pausasLista;
        if (aoPausarLista)
            aoPausarLista(colecao);
    }
    void PausaTemplates(COLZarvo &colecao) override
    {
        ++pausasTemplates;
        if (aoPausarTemplates)
            aoPausarTemplates(colecao);
    }
    void EstadoPollingMudou(EstadoPolling estado) override { estados.push_back(estado); }
    void EncerrarPrograma() override { ++encerramentos; }

    // How many times the event was raised for the terminal (0: any).
    int contar(EventosZarvo evento, qint32 zarvo = 0) const
    {
        int n = 0;
        for (const EventoGravado &e : eventos)
            n += e.evento == evento && (zarvo == 0 || e.zarvo == zarvo);
        return n;
    }
    int linhasDebug(const QString &trecho) const
    {
        int n = 0;
        for (const QString &l : debug)
            n += l.contains(trecho);
        return n;
    }
};
