#pragma once

#include <QString>
#include <QtGlobal>

class COLZarvo;
class CZarvo;
class ContextoMotor;

// The offline card list of a terminal in communication mode 2 (states 70
// and 71): its offline operating configuration, then the list itself, as one
// command or, on the access line, as two packets of command 136, the second
// sent once the first was acknowledged. The loop's list gate lets one
// access-line terminal at a time in (ContextoMotor::EnviandoListaEstendida,
// once named EnviandoListaNet3); a failure releases the gate, writes text 206
// to the alert list and the trace, and starts the terminal's configuration
// again. Also the short beep after the operator opened a barrier by hand
// (state 87), which then waits for the passage.
class PassosListas
{
public:
    // Enters the steps of states 70, 71 and 87.
    explicit PassosListas(COLZarvo &colecao);

    // The event library gave up on a command of the list transfer of the
    // terminal waiting in state 0 (its third refusal, a time-out): the gate
    // is released and the operator told, as for a list that could not be
    // sent. The library's handler sets the terminal's state.
    void ListaAbandonada(CZarvo &z);
    // Whether the step of `estado` is one of the list transfer's.
    static bool PassoDaLista(qint32 estado);

private:
    void enviaConfiguracaoLista(CZarvo &z); // 70
    void enviaLista(CZarvo &z); // 71
    void bipCancelaManual(CZarvo &z); // 87
    // A list that did not go: the terminal to state 1, then avisar.
    void falhaLista(CZarvo &z, const char *tag, const QString &motivo);
    // The gate released, the operator told without stopping the polling;
    // `motivo` goes to the trace when given.
    void avisar(CZarvo &z, const char *tag, const QString &motivo);

    COLZarvo &m_colecao;
    ContextoMotor &m_contexto;
};
