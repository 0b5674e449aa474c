#pragma once

#include <ErroBanco.h>

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class COLZarvo;
class CZarvo;
class ContextoMotor;
class IPessoaOnline;

// The online access road of a terminal, from the card read in state 27 to the
// release or the denial and the access record: the wait for a card and the
// reader, keypad and door events met there (27, 30, 31), identification,
// interlock and the person's message (28, 29, 32, 33, 34), the decision and
// the release (37, 38), the confirmation beeps and the recording (39 to 42,
// 73, 74) and the denial with its display, long beep and wait (68, 69, 75,
// 81, 82). One step per state and visit, entered into the collection's step
// table by the constructor.
//
// Every queued event a step reads is taken off the queue exactly once in that
// step, by the routine that handles it or by the step when nothing does.
class PassosAcesso
{
public:
    explicit PassosAcesso(COLZarvo &colecao);
    ~PassosAcesso();
    PassosAcesso(const PassosAcesso &) = delete;
    PassosAcesso &operator=(const PassosAcesso &) = delete;

    // The fingerprint-template job that state 27 gives its turn at every
    // visit; true when it worked in this visit (the state then reads no
    // event). None: there is no template job.
    std::function<bool(CZarvo &)> PassoTemplates;
    // What state 27 does with a housing-sensor report (input 10) of a
    // ZarvoAcesso2 terminal, given the reported status. None: the report is
    // only taken off the queue.
    std::function<void(CZarvo &, qint32 status)> RegistrarStatusTamper;

    // The door routines the other waiting states share (door forced, door
    // closed): true when they recognised and handled the current sensor event,
    // which they then took off the queue. Call VerificarArrombamento first.
    bool VerificarArrombamento(CZarvo &z);
    bool VerificarPortaFechada(CZarvo &z);
    // Called before VerificarArrombamento: a door that closed after a card
    // was let through it while it stood open, and opens again while the
    // release sent for that card still holds, opens for that card (whose
    // passage is on record already), not by force. Then the opening is
    // traced with the prefix, reported (PortaAberta) and watched until the
    // door closes (state 44); true when it was such an opening.
    bool AbriuPelaLiberacao(CZarvo &z, const QString &prefixo);
    // The moment the event being read took on the computer's clock as it
    // arrived, when its read found the terminal's clock off (its stamp is
    // kept apart); invalid when the stamp stands.
    static QDateTime AberturaNoComputador(const CZarvo &z);
    // The door (1, 2) is taken for open by the event being read, or by its
    // level read at `agora` (no event: lido): noted when the monitor heard
    // that opening, for the closings read after it (FechamentoAnterior).
    static void NotarAberturaTomada(CZarvo &z, quint8 porta, qint64 agora, bool lido = false);
    // The closing being read was heard before the opening the door was last
    // taken for open by: a closing the terminal kept while no monitor served
    // it, handed over before that opening and read after it. It closes
    // nothing; traced with the prefix.
    [[nodiscard]] bool FechamentoAnterior(CZarvo &z, quint8 porta, const QString &prefixo);
    // The reader entry routines every card or keypad entry of a waiting
    // terminal passes: the three debug lines are the caller's (function
    // request, standard message not sent, card).
    void TratarEntradaLeitor1(CZarvo &z, const QString &linhaFuncao,
        const QString &linhaFalhaPadrao, const QString &linhaCartao);
    void TratarEntradaLeitor2(CZarvo &z, const QString &linhaCartao);
    // The denial of the current access with the given code (the event type
    // AcessoNegado carried): the display, then the long beep and the wait.
    void NegaAcesso(CZarvo &z, qint32 codigo);
    // True when no other door of the interlocks of the current reader's
    // door is held (ParceiroIntertravado).
    bool VerificarIntertravamento(CZarvo &z);
    // The debug line of a card event: the prefix, the text, the card and
    // its direction.
    static QString LinhaCartao(const QString &prefixo, const CZarvo &z, qint32 texto);
    // "(Tag) (Zarvo: N) ".
    static QString Prefixo(const char *tag, const CZarvo &z);
    // A card whose step failed on the database before its word: refused,
    // with the reason the error gives (its time, the connection, the
    // database's refusal), on the display, in the trace and in its event.
    void RecusarSemDecisao(CZarvo &z, const char *tag, const platform::database::ErroBanco &erro);

private:
    // Door d (1, 2) of a sensor event and the reader r releasing it (0 both).
    struct PortaSensor
    {
        quint8 porta = 0;
        quint8 leitor = 0;
    };
    std::optional<PortaSensor> portaDoSensor(const CZarvo &z) const;
    bool portaHabilitada(const CZarvo &z, quint8 leitor) const;

    void esperaCartao(CZarvo &z); // 27
    void eventoSensor(CZarvo &z, const QString &prefixo);
    // The release about to go out, on the station's journal.
    void registrarLiberacao(CZarvo &z);
    // A turn no release of this run waits for: the passage of a journaled
    // release, when one covers it.
    bool girouPelaLiberacao(CZarvo &z, const QString &prefixo);
    // The opening is the door opening again for a release kept while the
    // door was taken for open (ReaberturasPorta): taken, and said.
    bool reabriuPelaLiberacao(CZarvo &z, quint8 porta, const QString &prefixo);
    // The door opened for a release: taken for open, its open time running.
    // gastaPendente: the release pending with the door open is spent.
    void abrirPelaLiberacao(
        CZarvo &z, const PortaSensor &porta, const QString &prefixo, bool gastaPendente);
    void tratarPortaAberta(CZarvo &z);
    void configuraApenasTeclado(CZarvo &z); // 30
    void esperaDefinicaoTeclado(CZarvo &z); // 31
    void passouCartao(CZarvo &z); // 28
    void marcarVisita(CZarvo &z, const IPessoaOnline &p);
    void recusar(CZarvo &z, qint32 tipo, qint32 texto);
    // The card's facts could not be read in time: refused with that reason.
    void recusarSemTempo(CZarvo &z, const platform::database::ErroBanco &erro);
    // The card's time (LeituraCartao::Prazo) is out: refused with its
    // reason, never released. True when it was (tag: the step's).
    [[nodiscard]] bool recusarForaDoPrazo(CZarvo &z, const char *tag);
    // A read that waited past its time in the queue: its person is asked,
    // on the display, to present the card again.
    void pedirCartaoDeNovo(CZarvo &z);
    // The card's facts could not be read, the connection lost and being
    // opened again: refused with that reason. False (nothing done) for any
    // other error, or where the run does not open it again.
    bool recusarSemBanco(CZarvo &z, const platform::database::ErroBanco &erro);
    void desligaBipPassouCartao(CZarvo &z); // 29
    void enviaMensagemFuncionario(CZarvo &z); // 32
    void enviaMensagemPadraoValidaAcesso(CZarvo &z); // 33
    void verificaSeSolicitaSenhaOperador(CZarvo &z); // 34

    void validaAcesso(CZarvo &z); // 37
    void liberaAcesso(CZarvo &z); // 38
    void bipCurtoLiberado(CZarvo &z); // 39
    void esperaMsgLiberado(CZarvo &z); // 74
    void defineEstadosLiberado(CZarvo &z); // 40
    void bipCurtoNegado(CZarvo &z); // 41
    void esperaMsgNegado(CZarvo &z); // 73
    void defineEstadosNegado(CZarvo &z); // 42
    void bipLongoNegado(CZarvo &z); // 68
    void esperaMsgNegaAcesso(CZarvo &z); // 75
    void habilitaLeitores(CZarvo &z); // 69
    void pulsoRele2Negado(CZarvo &z); // 81
    void ledVermelhoNegado(CZarvo &z); // 82

    // The record of a passage: GravaBilhete, the automatic export and the
    // card return, and EnviarEmail when comEmail.
    void gravarBilhete(CZarvo &z, bool comEmail);
    // What follows the record (GravaBilhete raised): the export, the card
    // return and the mail.
    void concluirBilhete(CZarvo &z, bool comEmail);
    void baixaAutomatica(CZarvo &z);
    // EnviaMensagem(1) up to three times; false when none went out.
    bool enviarMensagemSistema(CZarvo &z);
    // The readers accepted again: every enabled one, or (qualificados) every
    // enabled one that is not blocked; the entry configuration code of the
    // set.
    static void aceitarHabilitados(CZarvo &z);
    static quint8 aceitarQualificados(CZarvo &z);
    // The error is written to the trace and the step goes on; a lost
    // connection is opened again meanwhile (COLZarvo::TratarErroBanco), or,
    // where the run cannot, ends the step (the loop ends the program).
    void errosBanco(CZarvo &z, const char *tag, const QString &erro, bool conexaoPerdida);
    // The decision's facts could not be read within its bound (another
    // connection holds their tables): the reason goes to the trace, the
    // monitor's output and the refusal's event row, which follows.
    void semTempoParaDecidir(CZarvo &z, const char *tag, const platform::database::ErroBanco &erro);
    // The same for facts that could not be read on a lost connection.
    void semBancoParaDecidir(CZarvo &z, const char *tag, const QString &erro);
    void semDadosParaDecidir(
        CZarvo &z, const char *tag, const QString &erro, qint32 motivo, qint32 razao);
    std::shared_ptr<IPessoaOnline> pessoa(const CZarvo &z) const;
    void debug(const CZarvo &z, const char *tag, const QString &texto);
    qint64 tick() const;

    COLZarvo &m_colecao;
    ContextoMotor &m_contexto;
};
