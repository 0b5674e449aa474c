#pragma once

#include <QtGlobal>

#include <functional>

class CZarvo;

// The terminal collection and polling engine as the main window drives it:
// loaded when the window loads, polled from the window's activation until
// polling is stopped, stopped when the window closes.
class IColecaoZarvos
{
public:
    virtual ~IColecaoZarvos() = default;
    // Loads every active terminal; false when there is none.
    virtual bool Create() = 0;
    virtual qint32 Count() const = 0;
    // By position, 1 to Count, in ascending terminal number;
    // std::out_of_range when missing.
    virtual CZarvo &Item(qint32 posicao) const = 0;
    virtual bool PollingRodando() const = 0;
    // Starts polling and returns: the loop runs on the window's event loop,
    // one visit at a time, until it is stopped. Does nothing while polling
    // runs or is paused.
    virtual void IniciaPolling() = 0;
    // Asks the loop to stop after the visit under way.
    virtual void EncerraPolling() = 0;
    // The longest a stop waits for the passages under way (the doors and
    // turnstiles released just before it), in ms: the program's own
    // deadline for its end leaves room for it.
    virtual qint64 EsperaParadaMs() const { return 0; }

    // The requests the loop carries out once every terminal is idle: send
    // the offline lists, pause for the biometric template maintenance. Each
    // stays set until carried out.
    virtual bool AtualizarLista() const = 0;
    virtual void setAtualizarLista(bool valor) = 0;
    virtual bool FazerManutencaoTemplates() const = 0;
    virtual void setFazerManutencaoTemplates(bool valor) = 0;

    // An operator's command that talks to terminals or changes their states:
    // run at once between two visits, and after the visit when a step under
    // way yielded to the window (a beep, a retry pause) and let the command
    // in, so that the step never finds its terminal changed under it and
    // the line is never shared by two exchanges.
    virtual void EntreVisitas(std::function<void()> comando) = 0;
};
