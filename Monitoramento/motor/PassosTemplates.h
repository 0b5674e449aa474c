#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <map>
#include <set>

class COLZarvo;
class CZarvo;
struct EstadoBiometriaZarvo;
class ContextoMotor;

// The fingerprint-template work of an idle biometric terminal: one queued
// row per job (send a user's templates, replace a user the board already
// holds, remove a user), interleaved with normal polling, and the list of
// cards exempt from fingerprint verification kept up to date. The waiting
// states (27, and 48 while a blocked door closes) give the job its turn at
// every visit (Executar); the job is a sub-state machine on
// EstadoEnviaTemplate of CZarvo::Biometria():
//
//   0 idle: by turns the queue (a row loaded -> 6) and the no-finger list
//     (due -> 4)         1 send the templates        2 their answer (modes 0, 1)
//   3 their verdict (mode 2)        4 the list is due: state 88 sends it
//   5 mode 2: a command waits for the event library (its acknowledgement or
//     the board's verdict ticket moves the job to the sub-state named in
//     ProximoEstadoEnviaTemplateTCPOK)
//   6 block the readers     7 a removal done     8 mode 2: a removal before
//     a replacement done    9 remove the user (a removal row)
//
// A job ends when the sub-state is 0 again, normally sending the terminal to
// state 25 to give it its readers back; the next one starts no earlier than
// IntervaloTemplate seconds later. A queued row is deleted only after a
// definite answer (stored, refused, user exists without replacement,
// removal done) or when the terminal's user base is full.
class PassosTemplates
{
public:
    // Enters the step of state 88 and gives state 27 its template turn.
    explicit PassosTemplates(COLZarvo &colecao);

    // The template turn of a terminal in state 27 or 48: true when the job
    // used the visit (a job is under way, or it just ended and sent the
    // terminal to another state); the waiting state then does nothing else.
    bool Executar(CZarvo &z);
    // A verdict of the biometric board, pushed as a ticket in mode 2: the
    // 22-byte record (13, kind, status). Kept for the job and moves a job
    // that waits for it; a removal the board refused ends the job.
    void Veredito(CZarvo &z, const QByteArray &registro);
    // The terminal takes part: biometrics and template polling switched on,
    // a technology that keeps templates (1, 3, 5 to 8).
    static bool Participa(const CZarvo &z);

private:
    // What a job keeps between visits for its terminal. EstadoRetornoExclusao
    // and FalhasBloqueio are kept per terminal, not once for the collection:
    // two terminals' jobs run interleaved.
    struct Trabalho
    {
        qint32 retornoExclusao = 0; // after a removal: 1 send again, 9 a removal job
        qint16 falhasBloqueio = 0; // visits in a row whose reader block did not go
    };
    Trabalho &trabalho(const CZarvo &z);

    void ocioso(CZarvo &z); // 0
    void enviar(CZarvo &z); // 1
    void respostaSincrona(CZarvo &z); // 2
    void respostaEventos(CZarvo &z); // 3
    void aguardaBiblioteca(CZarvo &z); // 5
    void bloquear(CZarvo &z); // 6
    void exclusaoFeita(CZarvo &z); // 7
    void exclusaoParaSubstituir(CZarvo &z); // 8
    void excluir(CZarvo &z); // 9
    void enviaListaSemDigital(CZarvo &z); // state 88

    // The job ends: the terminal to state 25, which gives its readers back.
    // With reiniciarPendentes nothing stays pending either (no template
    // sub-state, 25 as the state to follow), set so that the terminal does
    // not wait for an acknowledgement of nothing.
    void desistir(CZarvo &z, bool reiniciarPendentes);
    // The job's queue row deleted (a debug line when that fails).
    void excluirLinha(CZarvo &z);
    // The user exists: removed to be replaced when the terminal is set so.
    void usuarioExiste(CZarvo &z, qint32 proximo);
    // The board answered "user base full": sent again twice, then the job
    // ends with BaseCheia set.
    void baseCheia(CZarvo &z, bool reiniciarPendentes);
    // Stored or refused: the row is done with.
    void concluido(CZarvo &z, qint32 texto, bool reiniciarPendentes);
    // More than 1.5 s since TempoEsperaHamster; 5 s or more since
    // TimeoutHamster.
    bool depoisDaEspera(const EstadoBiometriaZarvo &b) const;
    bool semResposta(const EstadoBiometriaZarvo &b) const;
    // The clocks of the next wait and time-out start now.
    void marcar(EstadoBiometriaZarvo &b) const;
    bool modoEventos() const;
    bool modoSerial() const;
    void debug(const CZarvo &z, qint32 texto);
    void debug(const CZarvo &z, const QString &texto);
    qint64 tick() const;

    COLZarvo &m_colecao;
    ContextoMotor &m_contexto;
    std::map<qint32, Trabalho> m_trabalhos;
    // Terminals told once that their board's packets cannot go over the
    // synchronous link.
    std::set<qint32> m_semPacotes;
};
