#pragma once

#include <QDateTime>

#include <array>
#include <optional>

// The run-time state of a terminal's doors and of what waits on them: the
// sensors' last states, the readers blocked, the release in flight, the
// function key and the passwords awaited,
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
    // The release in flight (the last one sent), one record for every rule
    // that asks about it: the door's opening, a turn, the interlock's
    // partner, a kept read of the person it let through. Its tick is when
    // it went out: what the monitor heard before that came before it,
    // whatever the computer's clock did since. Whether the door stood open
    // as it went out is judged then, on the door's events the monitor had
    // heard by that moment (read or still queued), and nowhere else: such a
    // release has its passage at once, and the door may still close and then
    // open for it once while its relay holds (janelaMs from its tick).
    // On the terminal's own clock: the moment it stamped on the card the
    // release answered, the earliest it can have read as the release went
    // out (invalid unless this run set that clock and it acknowledged, and
    // left invalid when the card's own read found the clock off: the
    // terminal did not keep the setting it is reckoned from), and the number
    // of clock settings then; and the release's moment on the computer's
    // clock. An opening surely before the release is not its opening.
    struct LiberacaoEmCurso
    {
        std::optional<qint64> tick;
        quint8 porta = 0; // 1, 2; 0: no door (a turnstile, a reader without one)
        qint64 janelaMs = 0;
        bool portaAberta = false;
        // Of a release to a door standing open: the one opening again it
        // allows is still to come.
        bool reaberturaPendente = false;
        // The person it let through, once the terminal had the command; 0
        // before that.
        qint32 codPessoa = 0;
        QDateTime cartao;
        QDateTime liberacao;
        quint64 acertos = 0;
        QDateTime momento;

        // Its relay still holds the door at that tick.
        [[nodiscard]] bool ReleLigado(qint64 agora) const
        {
            return tick && agora >= *tick && agora - *tick <= janelaMs;
        }
        // The door may open again for it, now.
        [[nodiscard]] bool Reabre(quint8 numeroPorta, qint64 agora) const
        {
            return reaberturaPendente && numeroPorta != 0 && porta == numeroPorta
                && ReleLigado(agora);
        }
    };
    LiberacaoEmCurso Liberacao;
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
