#pragma once

#include <QDateTime>

#include <array>
#include <optional>

// The run-time state of a terminal's doors and of what waits on them: the
// sensors' last states, the readers blocked, the release under way and the
// one whose door stood open, the function key and the passwords awaited,
// the beeper. Index 1 and 2 are the readers (and their doors); index 0 is
// unused or "none". The load resets the sensors, the blocks and the beeper;
// the engine's steps write the rest.
struct PortasZarvo
{
    bool Bipando = false;
    std::array<qint32, 3> EstadoPorta {};
    std::array<bool, 3> ZarvoBloqueado {};
    quint8 PortaAcionadaATM = 0;
    quint8 FuncaoAtivaATM = 255; // 255 none: a new terminal has no active key
    qint64 InicioAguardarFuncao = 0, InicioAguardarSenha = 0;
    std::array<bool, 3> EstaSolicitandoSenhaOperador {};
    std::array<qint64, 3> UltimoEvento {};
    // The release of an allowed card sent while its door stood open, whose
    // passage went on record at once: the door may still close and then open
    // for it while its relay holds. Door 0: none; tick: when it was sent.
    struct LiberacaoComPortaAberta
    {
        quint8 porta = 0;
        qint64 tick = 0;
    };
    LiberacaoComPortaAberta LiberacaoPendente;
    // The last release sent, on the terminal's own clock: the moment it
    // stamped on the card the release answered, the earliest it can have
    // read as the release went out (invalid unless this run set that clock
    // and it acknowledged), and the number of clock settings then. An
    // opening surely before the release is not its opening.
    // The earliest is left invalid, too, when the card's own read found the
    // clock off (the terminal did not keep the setting it is reckoned from);
    // and the release's moment on the computer's clock.
    // The release's tick tells within the run what the monitor heard
    // before it went out: a step of the computer's clock moves the moment,
    // never the tick.
    struct LiberacaoNoTerminal
    {
        QDateTime cartao;
        QDateTime liberacao;
        quint64 acertos = 0;
        QDateTime momento;
        std::optional<qint64> tick;
        // The door it released (1, 2) once it went out; 0: none (a
        // turnstile's, or not sent). Its relay holds that door for an
        // interlock, with or without a sensor.
        quint8 porta = 0;
    };
    LiberacaoNoTerminal UltimaLiberacao;
    // Per door (1, 2): when the monitor heard the opening it last took the
    // door for open by (the tick; one read by polling, or a level the
    // configuration read, when it was read). A terminal that kept a closing
    // while no monitor served it hands it over late, and it may be read only
    // after an opening heard after it: it is no closing of that opening.
    std::array<std::optional<qint64>, 3> AberturaOuvida {};
    qint16 MotivoNegado = 0;
    qint64 TempoLiberarDireto = 0;
    qint64 TimeOutMsgAcesso = 0; // tick
    // Set by the decision: a biometric exit releases the card box.
    bool LiberaSaidaBioProxUrna = false;
};
