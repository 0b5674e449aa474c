#pragma once

#include <QtGlobal>

// What the line knows of one terminal while the monitor runs: the steps'
// timers and counters, the event library's pending tickets, and whether the
// terminal still answers. The polling engine and the terminal's exchange
// write it; nothing of it is read from the database, and a settings load
// leaves it as it was (except the pending ticket, which the load clears).
// Times are ticks of the monitor's clock.
struct EstadoLinhaZarvo
{
    // An online ticket of the event library was decoded into the object and
    // waits for the next visit; a turnstile's turn is awaited as a ticket of
    // its own.
    bool RecebeuTicketTCP = false;
    bool AguardaTicketGiroTCP = false;
    // An event's stamp was more than two seconds off the computer's clock:
    // the terminal's clock is set again.
    bool RelogioAtrasado = false;
    qint32 NumNacks = 0;
    // When the event library's ping and the configuration resend last went.
    qint64 dwTickPingTCP = 0;
    qint64 dwTickEnviaConfigTCP = 0;
    // The event library's last frame from the terminal (an answer, a
    // ticket, its connection): a terminal given up and heard after its last
    // configuration try is tried again at once, not at the next resend.
    qint64 OuvidoTCP = 0;

    qint16 EstadoAnterior = 0;
    qint64 TimeOutLumo = 0;
    qint64 TimeOutTCP = 0;
    qint32 NumTimeOuts = 0;
    qint32 NumTimeOutsPingTCP = 0;
    // What the line saw of the terminal (modes 0 and 1): the exchanges in a
    // row that got no answer at all (every try of a call without an
    // acknowledgement or a reply; a refusal is an answer), and the tick of
    // its last answer.
    qint32 ChamadasSemResposta = 0;
    qint64 UltimaResposta = 0;
    // The command of the last send that went out (ZarvoEnvia,
    // ZarvoEnviaBuffer): with the event library its answer comes later as
    // an event naming it.
    quint8 UltimoComandoEnviado = 0;
    // The terminal has stopped answering: several exchanges in a row and
    // several seconds without an answer. Its calls are tried once, and the
    // polling loop visits it at a slower pace, until it answers again.
    bool Calado(qint64 agora) const;
    qint32 TentativasNenhumDado = 0;
    qint64 DataHoraEspera = 0;
    qint64 TempoRequisicao = 0; // tick
    bool InicioPolling = false;
    bool ReiniciouZarvo = false;
};
