#pragma once

#include "motor/AberturaPorta.h"
#include "motor/COLAutorizacoes.h"
#include "motor/ConsoleComRegistro.h"
#include "motor/DiarioLiberacoes.h"
#include "motor/EventosZarvo.h"
#include "motor/ExportacoesPendentes.h"
#include "motor/IColecaoZarvos.h"
#include "motor/PrazoLeitura.h"

#include <ErroBanco.h>
#include <Registros.h>
#include <ZarvoCom.h>

#include <QDateTime>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

struct CEvento;
class CZarvo;
class ContextoMotor;
class PassosAcesso;
class PassosAutorizacao;
class PassosBiometria;
class PassosConfiguracao;
class PassosListas;
class PassosPorta;
class PassosSupervisao;
class PassosTeclado;
class PassosTemplates;
class ReaberturaBanco;
namespace Posteron {
class IEmailControl;
}

// A database error that a state step cannot handle itself. The visit that
// ran the step acts on it: it sends that terminal back to its entry
// configuration; a lost connection is opened again while the terminals are
// served (ReaberturaBanco), or, where the run cannot open it again (a
// connection someone else owns), ends the program.
class ErroBancoPasso : public std::runtime_error
{
public:
    explicit ErroBancoPasso(platform::database::ErroBanco erro);
    const platform::database::ErroBanco &erro() const { return m_erro; }

private:
    platform::database::ErroBanco m_erro;
};

// The monitor's terminal collection and polling engine: the active
// terminals in ascending number (key "I" and the number, or position 1 to
// Count), and the loop that visits them one after another and runs one step
// of the current terminal's state machine per visit, followed by the loop's
// own supervision of that terminal.
//
// The loop runs on the window thread, driven by a timer: IniciaPolling
// starts it and returns. In modes 0 and 1 each tick is one visit (each waits
// for the line's answers while the window's events run); in mode 2 each tick
// is the rest of a pass, so that the event loop's look at every socket is
// paid once a pass rather than once a visit, and when a pass ends with every
// terminal resting (RepousoLaco) the loop sleeps until one of the library's
// events changes a terminal, an operator's command or request comes, or a
// terminal's own timer falls due. A yield inside a step (beeps, retry pauses)
// lets other events run but never a second visit of the loop's turn; only
// after a try that a terminal did not answer does the step let the
// terminals that answer be visited (entreTentativas), and before the turn
// of a terminal whose last call went unanswered the accesses under way are
// seen through (acessosAntesDoCalado), so that a silent terminal's retries
// never hold a door. In communication mode 2
// the collection is also the sink of the event library's events, which move
// the terminals' states between visits.
//
// The steps of states 1 to 111 live with the work they do; each is entered
// into the step table with DefinirPasso. The constructor enters the
// configuration chain (PassosConfiguracao), the housing, forced-door and
// button steps (PassosSupervisao), the biometric board's (PassosBiometria),
// what follows a release: door, urn, turnstile (PassosPorta), the offline
// lists' (PassosListas), the fingerprint-template job's (PassosTemplates),
// the operator's consent (PassosAutorizacao) and the keypad dialogues
// (PassosTeclado). A state without a step runs nothing; the supervision runs
// all the same.
class COLZarvo final : public IColecaoZarvos, public IEventos
{
public:
    using Passo = std::function<void(CZarvo &)>;
    static constexpr qint32 UltimoEstado = 111;

    // Creation: the event library's object (every mode: it is the
    // transport's in mode 2), the authorization queue, the waiting time of
    // an authorization, and the e-mail component with the configured SMTP
    // server and account. Raises zarvo::ErroBiblioteca in mode 2 when the
    // event library cannot be had.
    COLZarvo(ContextoMotor &contexto, IConsoleZarvos &console);
    ~COLZarvo() override;
    COLZarvo(const COLZarvo &) = delete;
    COLZarvo &operator=(const COLZarvo &) = delete;

    // --- the collection ---
    // An empty key adds the terminal without a key.
    void Add(std::unique_ptr<CZarvo> zarvo, const QString &chave);
    // By position from 1, or by key; std::out_of_range when missing.
    CZarvo &Item(qint32 posicao) const override;
    CZarvo &Item(const QString &chave) const;
    // The terminal of that number; null when it is not loaded.
    CZarvo *ZarvoPorNumero(qint32 numero) const;
    qint32 Count() const override;
    void Remove(qint32 posicao);
    void Remove(const QString &chave);
    static QString Chave(qint32 numero) { return QStringLiteral("I%1").arg(numero); }
    // Iteration in collection order.
    auto begin() const { return m_zarvos.begin(); }
    auto end() const { return m_zarvos.end(); }

    // Loads the active terminals (a terminal switched off in section
    // NaoCarregar of PORTARIS.INI is skipped) and opens the communication
    // port, even with no terminal. False when no active terminal is
    // registered. A port that does not open is said with the reason (the
    // output, the trace, text 2211 in the status bar) and tried again, after
    // 2 s and less often from then on (at most every 30 s), until it opens.
    // With no terminal loaded the register is read again every 5 s, and the
    // terminals registered since are loaded (the console told,
    // ZarvosCarregados) and polled without a restart.
    bool Create() override;
    // The communication port is open (or never failed to open).
    bool PortaAberta() const { return !m_semPorta; }
    // The communication mode (Configuracoes.Comunicacao) and the port it
    // uses (Porta for the serial library, PortaTCP otherwise) of a row of
    // those three columns; none without a row.
    struct Comunicacao
    {
        qint32 modo = 0;
        qint32 porta = 0;
        bool operator==(const Comunicacao &) const = default;
    };
    [[nodiscard]] static std::optional<Comunicacao> ComunicacaoDoRegistro(
        const platform::database::Registros &r);
    // How many times a look for terminals registered since the start came
    // due (one that comes due while the port is being opened counts once,
    // and is made when the open returns).
    qint32 Procuras() const { return m_procuras; }

    // A step's database error on a lost connection: where the run opens its
    // connection again, said and tried again while the terminals are served
    // (false: the caller goes on, a card answered with its reason);
    // elsewhere the program ends (true). False for any other error.
    bool TratarErroBanco(const platform::database::ErroBanco &erro);
    // The run opens a lost connection again (its context owns it).
    bool ReabreConexao() const { return m_reabertura != nullptr; }
    // The connection was found gone and is not open again yet.
    bool SemBanco() const;

    // --- the loop ---
    bool PollingRodando() const override { return m_pollingRodando; }
    // Starts polling and returns; does nothing while polling runs or is
    // paused.
    void IniciaPolling() override;
    // Asks the loop to stop. A terminal in the middle of a passage (a card
    // being decided, a door or turnstile released and not yet passed) or
    // with reads queued before the request goes on, for at most the longest
    // relay time and kFolgaParadaMs, while no new card is taken; then the
    // loop ends, or at once when asked again, or when nothing is under way.
    // Switches the continuous beeps off.
    void EncerraPolling() override;
    // The stop waits for the passages under way.
    bool Drenando() const;
    static constexpr qint64 kFolgaParadaMs = 2000;
    // The longest of those waits over the loaded terminals.
    qint64 EsperaParadaMs() const override;
    // The longest it can be on any site: a relay time is one byte of seconds.
    static constexpr qint64 EsperaParadaMaximaMs = 255 * 1000 + kFolgaParadaMs;
    // A collection of the records a terminal stored, cut short because
    // another connection holds the records' tables (CZarvo::ColetaSemTempo):
    // the terminal keeps its records and serves its doors, says so once in
    // the trace and the output, and is collected from again this long after.
    void AdiarColeta(CZarvo &zarvo);
    static constexpr qint64 kRetomarColetaMs = 60000;
    // A collection of the event library, which ends after seconds of
    // silence, while a card read waits for its answer: the person is
    // answered first. The collection ends there, the terminal keeps the
    // records it has not handed over, and it is collected from again this
    // long after, between passages.
    void AdiarColetaPelasLeituras(CZarvo &zarvo);
    // A card read made once the terminal was back on line waits for its
    // answer. What the terminal kept from before came ahead of it (the
    // event library hands the events over in order), so the reads it kept
    // are all in: a read kept from before does not end a collection, whose
    // seconds of silence let such a backlog in before the terminal is
    // served.
    [[nodiscard]] bool LeituraNaVolta(const CZarvo &zarvo) const;
    static constexpr qint64 kRetomarColetaAposLeiturasMs = 10000;
    // The arrival of the card read the terminal is processing (mode 2),
    // taken off the arrivals noted for it: a read is judged once, when its
    // turn comes, so a card the engine has begun to decide is seen through,
    // also when its link drops meanwhile and it is put back undecided to
    // wait for the link. None for a read of modes 0 and 1, or one taken
    // already. The first read made since the terminal's return, taken while
    // reads it kept wait (its queue put it first), lets them go next in
    // their order: said in the trace for the oldest of them.
    [[nodiscard]] std::optional<PrazoLeitura::Chegada> TomarChegada(CZarvo &zarvo);
    // A card read the verdict leaves undecided, said in the trace and the
    // monitor's output: no door opens for a person long gone.
    void DizerNaoDecidida(const CZarvo &zarvo, const PrazoLeitura::Julgamento &julgamento);
    // The access under way decides a read the terminal kept (its arrival):
    // it is judged again as its release would go out (GuardadaSemLiberacao).
    void DecidindoGuardada(CZarvo &zarvo, const PrazoLeitura::Chegada &chegada);
    // The access under way, allowed for the person (codPessoa), decides a
    // kept read that is now older than a person waits, or one of the person
    // this terminal released since that read was made: no release goes out
    // for it; said in the trace. True for such a read.
    [[nodiscard]] bool GuardadaSemLiberacao(CZarvo &zarvo, qint32 codPessoa);
    // A read taken while the terminal was served found its clock far from
    // the computer's, and the pause after the last setting that did not
    // hold has passed: the terminal waiting for cards has its clock set
    // again (AcertoDeRelogioEnviado).
    [[nodiscard]] bool AcertoDeRelogioDevido(const CZarvo &zarvo) const;
    // The setting was sent (enviado: the terminal took it): said in the
    // trace and the monitor's output, with how far the clock was.
    void AcertoDeRelogioEnviado(const CZarvo &zarvo, bool enviado);
    // The card and keypad reads the terminal object took from its terminal
    // and holds undecided: queued, or decoded for the next visit.
    [[nodiscard]] static qint32 LeiturasNaoDecididas(const CZarvo &zarvo);
    // Whether a terminal in that state (its next one, while it waits for an
    // acknowledgement), with the first event of its queue, is in the middle
    // of a passage when the stop was asked at marcaFila.
    static bool EmCursoNaParada(
        qint32 estado, qint32 proximo, std::optional<quint64> primeiroDaFila, quint64 marcaFila);
    // The pause window closed: polling goes on from its start.
    void RetomarPolling();
    EstadoPolling Estado() const { return m_estado; }
    // One visit, and the loop's next turn booked after it (tests call it
    // directly); in mode 2 a tick of the timer runs visits to the end of the
    // pass.
    // In modes 0 and 1 a terminal that has stopped answering (CZarvo::Calado)
    // and that the loop has given up (state 1) is passed over, without its
    // step and checks, as VisitaAdiada decides.
    void Visitar();
    // Whether the visit of a silent terminal waits: it is visited once every
    // 15 s (counted from its last visit, none: at once), and while another
    // terminal is in the middle of an access (not resting in 1, 27 or 48)
    // until 60 s after its last visit. The loop also visits at most one
    // such terminal a pass.
    static bool VisitaAdiada(qint64 agora, std::optional<qint64> ultimaVisita, bool acessoEmCurso);
    // True while the loop sleeps with every terminal resting (mode 2).
    bool Dormindo() const { return m_dormindo; }
    // Something changed that terminal (null: anything) outside a visit: a
    // sleeping loop makes a pass at once unless the terminal still rests
    // with nothing due before the loop wakes anyway.
    void Acordar(const CZarvo *zarvo);

    bool FinalizaPolling() const { return m_finalizaPolling; }
    void setFinalizaPolling(bool valor) { m_finalizaPolling = valor; }
    bool AtualizarLista() const override { return m_atualizarLista; }
    void setAtualizarLista(bool valor) override;
    bool FazerManutencaoTemplates() const override { return m_fazerManutencaoTemplates; }
    void setFazerManutencaoTemplates(bool valor) override;
    void EntreVisitas(std::function<void()> comando) override;

    qint32 NumZarvoAtual() const { return m_numZarvoAtual; }
    void setNumZarvoAtual(qint32 posicao);
    CZarvo &ZarvoAtual() const { return *m_zarvoAtual; }

    // --- what the steps use ---
    // The step of a state (0 is the loop's own and cannot be replaced;
    // above 111 none runs).
    void DefinirPasso(qint32 estado, Passo passo);
    // A member function of a step class that outlives this collection.
    template<class Passos>
    void DefinirPasso(qint32 estado, Passos &passos, void (Passos::*metodo)(CZarvo &))
    {
        DefinirPasso(estado, [&passos, metodo](CZarvo &z) { (passos.*metodo)(z); });
    }
    bool TemPasso(qint32 estado) const;
    // The step entered for a state (empty for none), e.g. to run it from
    // another step.
    Passo PassoDe(qint32 estado) const;
    // The configuration chain's steps, with its public members
    // (EstadoRecebeVersaoFirmware, EstadoRecebeInformacoes,
    // registrarColetouBilhete).
    PassosConfiguracao &Configuracao() const { return *m_configuracao; }
    // The online access road's steps, with the door and reader routines the
    // other waiting states share.
    PassosAcesso &Acesso() const { return *m_acesso; }
    // The housing, forced-door and external-button steps, with
    // RegistrarStatusTamper and RegistrarZarvoAberto.
    PassosSupervisao &Supervisao() const { return *m_supervisao; }
    // The console behind the one writer: what an event stores is stored
    // before the console hears of it.
    IConsoleZarvos &Console() const { return *m_console; }
    ContextoMotor &Contexto() const { return m_contexto; }
    // Consecutive failed exchanges after which a step gives up: set before
    // every step, 20 for a biometric terminal, else 5.
    qint32 LimiteTimeOuts() const { return m_limiteTimeOuts; }
    COLAutorizacoes &Autorizacoes() { return m_autorizacoes; }
    void Emitir(EventosZarvo evento, CZarvo &zarvo) { m_console->Evento(evento, zarvo); }
    // An event about the journaled release (its turn heard after its access
    // ended): named after the release's person, not the reader's.
    void EmitirDaLiberacao(
        EventosZarvo evento, CZarvo &zarvo, const DiarioLiberacoes::Liberacao &liberacao);
    // A debug line of the engine: the step's tag, the terminal, the text.
    void GravarDebug(const QString &tag, const CZarvo &zarvo, const QString &texto);
    // The release of an allowed access (its identity) did not go out: the
    // operator's list said released, and no door opened. Said in the trace
    // and in the alert list.
    void LiberacaoNaoSaiu(CZarvo &zarvo, const QString &identidade);
    // The other reader of a two-reader terminal: 2 for 1, 1 for 2, else 0.
    static quint8 OutroLeitor(quint8 leitor);
    // Terminals the event library reports connected.
    qint32 ZarvosConectados() const { return m_zarvosConectados; }
    // Tick of the last reopening of the serial port after silence; none yet.
    std::optional<qint64> UltimaReaberturaSerial() const { return m_ultimaReaberturaSerial; }
    Posteron::IEmailControl *Email() const { return m_email.get(); }
    // The automatic export of the passage just recorded at the terminal,
    // right after GravaBilhete (the debug lines name it ExportaBilheteAutomatico): while a
    // layout is marked automatic the collection keeps one export object and
    // appends the passage to that layout's file, scrambled when the layout
    // is of type 3; without one it drops the object. A database error is
    // the step's to act on. The passage's release is settled after the
    // export; when the line waits (the file does not take it now, the
    // database failed for a reason that passes, or earlier lines wait) the
    // release stays open and the line is written later (ExportarPendentes),
    // or by the next start.
    [[nodiscard]] platform::database::ErroBanco ExportarBilhete(CZarvo &zarvo);
    // The export lines that wait are tried again, in order, when their time
    // has come; called between visits.
    void ExportarPendentes();
    // The lines waiting (tests, the end of a run).
    qsizetype ExportacoesPendentesAgora() const { return m_exportacoesPendentes.Tamanho(); }

    // --- the event library's events (communication mode 2) ---
    void Ack(std::int32_t terminal, std::uint8_t comando) override;
    void Nack(std::int32_t terminal, std::uint8_t comando) override;
    void Timeout(std::int32_t terminal, std::uint8_t comando) override;
    void Data(std::int32_t terminal, std::uint8_t comando, const ZarvoBytes &dados) override;
    void Ticket(std::int32_t terminal, const ZarvoBytes &dados, bool &respostaAck) override;
    void Connected(std::int32_t terminal) override;
    void Disconnected(std::int32_t terminal) override;

private:
    void mudarEstado(EstadoPolling estado);
    void criarBibliotecaEventos();
    void soltarBibliotecaEventos();
    void iniciarPassagens();
    void primeiraPassagem();
    // An event the terminal kept from before the start (modes 0 and 1),
    // read as `estado`: an opening or a turn that a journaled release
    // explains is its passage; a card read recent enough joins `cartoes`,
    // an older one counts in `antigos`.
    void lerGuardado(CZarvo &zarvo, qint32 estado, std::vector<std::shared_ptr<CEvento>> &cartoes,
        qint32 &antigos);
    // An online event of the event library just taken from the terminal as
    // its arrival number, with the terminal's stamp: when, and whether the
    // terminal kept it while nobody served it (TomarChegada); a read
    // taken while served tells how far the terminal's clock runs from the
    // computer's. True for such a read whose stamp is far off: it is to
    // take the computer's time.
    // The read carries what is noted (tomada) and its card's time (prazo).
    [[nodiscard]] bool anotarChegada(const CZarvo &zarvo, std::optional<TomadaLeitura> &tomada,
        PrazoCartao &prazo, const QDateTime &carimbo, bool cartao);
    // A frame of a terminal not served: the first since it was served, or
    // since its link dropped, marks its return (m_voltas).
    void notarVolta(std::int32_t terminal);
    // The read taken (tomada) is the first card read made since the
    // terminal's return: the queue's order is the reads' own again.
    void primeiraDaVolta(CZarvo &zarvo, const TomadaLeitura &tomada);
    // What the engine saw of a terminal's clock (mode 2).
    struct RelogioVisto
    {
        // How far ahead of the computer's (negative: behind) the last read
        // taken while the terminal was served said it ran, and the terminal
        // object's count of settings then: a setting since makes it unknown.
        std::optional<qint64> desvioMs;
        quint64 acertos = 0;
        bool fora = false; // that read found it to be set again
        int acertosSeguidos = 0; // settings since it last read right
        std::optional<qint64> ultimoAcerto; // the tick of the last setting
    };
    void agendar(int ms);
    // What a tick of the timer runs: one visit in modes 0 and 1, the rest of
    // the pass in mode 2.
    void turno();
    // One visit and what follows it; the pause before the next visit, none
    // when the loop does not go on by itself. `fimDePassagem`: the visit
    // ended a pass.
    std::optional<int> visita(bool &fimDePassagem);
    // The pause after a pass: the pacing's, or in mode 2 the sleep until the
    // next work when every terminal rests.
    int depoisDaPassagem(int pausa);
    // The sleep when every terminal rests with nothing to do now; none
    // otherwise.
    std::optional<qint64> esperaDeRepouso() const;
    // True when the current terminal's visit is passed over (see Visitar).
    bool adiarCalado(CZarvo &zarvo);
    // Opens the communication port; when it does not open, says so and
    // tries again later. The library's open waits in the event loop: an open
    // asked meanwhile is made after it, and a look for terminals that came
    // due meanwhile is made once it returns, so that the port is never
    // switched under an open.
    void abrirPorta();
    void abrirPortaUmaVez();
    // After a try of an exchange that `zarvo`'s step made and got no answer
    // to (modes 0 and 1 share one line per library), before its next try
    // or, after the last, before the step goes on: the
    // other terminals whose last exchange was answered are visited
    // meanwhile, the latest answer first; one in the middle of an access is
    // visited again until it rests (for at most
    // kEsperaAcessoEntreTentativasMs) before the next one is;
    // then the rest of the `ms` pause. A terminal whose step is waiting for
    // its own retry is not visited until that step ends, so the visits nest
    // at most once per terminal. Never while stopping, outside a step,
    // inside a database transaction (the visited steps write on the same
    // connection), nor in the paced visit of a terminal the loop has given
    // up (the others have their turns meanwhile).
    void entreTentativas(CZarvo &zarvo, int ms);
    // Before the turn of a terminal whose last call went unanswered (modes
    // 0 and 1): the terminals that answer and are in the middle of an access
    // are seen through first, as between tries, so that a card read waits
    // for its answer behind no unanswered try; and when the line's last
    // exchange was such a try already, every terminal that answers is
    // visited first, so that no two unanswered tries follow each other
    // while a card waits to be read.
    void acessosAntesDoCalado(CZarvo &zarvo);
    // Visits outside the loop's turn may run now (not while stopping, inside
    // a database transaction, or in mode 2).
    bool visitasForaDaVez() const;
    bool visitasEntreTentativas(const CZarvo &zarvo) const;
    // A terminal that answers in the middle of an access (not resting).
    bool acessoEmCurso(const CZarvo &zarvo) const;
    // The terminals visited outside the turn while `zarvo` waits: those
    // whose last exchange was answered and whose step waits for no retry,
    // those in the middle of an access first, then the latest answer first.
    std::vector<CZarvo *> atendidosForaDaVez(const CZarvo &zarvo) const;
    // Those of `ordem` in the middle of an access, visited again and again
    // until they rest, up to the tick `limite`, while `podeVisitar`.
    void servirAcessos(const std::vector<CZarvo *> &ordem, qint64 limite,
        const std::function<bool()> &podeVisitar);
    // Each of `ordem` that answers and is not held back is visited once,
    // each visit followed by seeing the accesses under way through.
    void visitarAtendidos(const std::vector<CZarvo *> &ordem, qint64 limite,
        const std::function<bool()> &podeVisitar);
    void visitarEntreTentativas(CZarvo &zarvo);
    static constexpr qint64 kEsperaAcessoEntreTentativasMs = 1000;
    static constexpr int kRodadasAcessoEntreTentativas = 20;
    void executarPasso(CZarvo &zarvo);
    // A terminal headed back to its configuration or to waiting for cards
    // left its access: a release its allowed access announced and its
    // release step never took did not go out (LiberacaoNaoSaiu).
    void anunciadaForaDoAcesso(CZarvo &zarvo);
    void esperandoEvento(CZarvo &zarvo);
    void estado111(CZarvo &zarvo);
    void supervisionar(CZarvo &zarvo);
    // Says the card reads a load of the terminal's settings dropped.
    void dizerLeiturasDescartadas(CZarvo &zarvo);
    // A collection put off (AdiarColeta) is tried again once due.
    void retomarColeta(CZarvo &zarvo);
    bool todosSilenciosos() const;
    bool silencioso(const CZarvo &zarvo) const;
    bool todosOciosos() const;
    void portaoListas(CZarvo &zarvo);
    void proximoZarvo();
    // The operators' commands that came in during the visit just ended.
    void comandosAdiados();
    void pedidoLista();
    void pedidoTemplates();
    void fimDoLaco();
    void desligarBips();
    // One trace line at the end for each terminal whose card reads were
    // taken and wait undecided.
    void dizerLeiturasNaoDecididas();
    void reiniciarZarvos();
    // Loads the active terminals of the register that are not loaded yet;
    // whether any is registered, nullopt when the program ended on a lost
    // connection.
    std::optional<bool> carregarZarvos();
    // With no terminal loaded: the register is read again every
    // kProcurarZarvosMs; the first terminals found are loaded and polled.
    void procurarDepois();
    void procurarZarvos();
    // With no terminal loaded: the communication mode and port read again;
    // when they differ from those in force, the port in force is closed and
    // the one they name opened (said, and tried again when it fails).
    void lerComunicacao();
    // True when the error ended the program.
    bool tratarErroBanco(const platform::database::ErroBanco &erro);
    void conexaoPerdida();
    // What the reopening says: to the output, the trace and the status bar.
    void avisoBanco(bool perdida, const QString &linha);
    // How long the polling path may wait now for the database's session
    // being opened again: what is left of the time of the oldest card
    // waiting for its word (Conexao::definirEsperaReabertura).
    [[nodiscard]] qint64 esperaReabertura() const;
    // Before the program ends on a lost connection: the passages of the
    // doors released here that opened meanwhile, kept in the journal.
    void guardarPortasAbertas();
    // The event library gave up on the command of a list transfer.
    void listaAbandonada(CZarvo &z);
    // The terminal sent a report while its configuration try waits for an
    // answer: the try is given up and made again at once.
    void retomarAoFalar(CZarvo &z);
    bool modo(qint32 comunicacao) const;
    // The stop that waits for the passages under way; false when none is.
    bool iniciarDrenagem();
    bool drenagemConcluida() const;
    bool emCursoNaParada(const CZarvo &zarvo) const;
    // A door's opening or a turn just taken from the terminal, on the
    // journal of the release it answers; a door's closing, for the releases
    // made while it was taken for open.
    void notarAbertura(CZarvo &zarvo, qint32 tipo, qint32 sentido, const QDateTime &quando,
        const QDateTime &quandoNoTerminal);
    // The export object while a layout is marked automatic (cripto: it
    // scrambles); none without one, or with the query's error.
    CExportaBilhete *exportador(bool &cripto, platform::database::ErroBanco &erro);
    // The passage's line, through the export object when a layout is
    // automatic: once per release (liberacao, its number; 0 for a passage
    // without one journaled), whatever road comes to it. The line is noted
    // on its release before it is appended, and a line found written (by
    // this run, or in the file where a run noted it) is not written again.
    CExportaBilhete::Resultado exportar(
        qint64 liberacao, const CExportaBilhete::Passagem &passagem);
    // The line joins those that wait (r: why it waits, when it was just
    // refused); its release, when journaled, stays open meanwhile.
    void esperarExportacao(qint64 liberacao, const CExportaBilhete::Passagem &passagem,
        const CExportaBilhete::Resultado &r);
    void avisoExportacao(const QString &aviso, bool recusa);
    // The run ends with lines waiting: how many the next start writes, how
    // many are lost.
    void dizerExportacoesPerdidas();
    // A passage stored from the station's journal of releases, not by its
    // terminal's access (a kill, a stop, a lost link came between): exported
    // and told to the console as that access would have done, from the
    // journal's values. False when the export failed for a reason that
    // passes: the release is to stay open for the next start.
    bool passagemDaLiberacao(
        const DiarioLiberacoes::Liberacao &liberacao, const QDateTime &momento, bool guardada);

    ContextoMotor &m_contexto;
    std::unique_ptr<ConsoleComRegistro> m_console;
    std::vector<std::unique_ptr<CZarvo>> m_zarvos;
    std::vector<QString> m_chaves; // parallel to m_zarvos; empty: no key
    std::map<QString, CZarvo *> m_porChave;
    COLAutorizacoes m_autorizacoes;
    std::shared_ptr<Posteron::IEmailControl> m_email;
    std::unique_ptr<CExportaBilhete> m_exportaBilhete;
    ExportacoesPendentes m_exportacoesPendentes;
    std::array<Passo, UltimoEstado + 1> m_passos;
    std::unique_ptr<PassosConfiguracao> m_configuracao;
    std::unique_ptr<PassosAcesso> m_acesso;
    std::unique_ptr<PassosSupervisao> m_supervisao;
    std::unique_ptr<PassosBiometria> m_biometria;
    std::unique_ptr<PassosListas> m_listas;
    std::unique_ptr<PassosTemplates> m_templates;
    std::unique_ptr<PassosPorta> m_porta;
    std::unique_ptr<PassosAutorizacao> m_autorizacao;
    std::unique_ptr<PassosTeclado> m_teclado;
    QTimer m_timer;
    // The next look for terminals registered after the start, while none
    // is loaded.
    QTimer m_timerProcura;
    qint32 m_procuras = 0;
    // The communication port's next try, while it does not open.
    QTimer m_timerPorta;
    bool m_semPorta = false;
    AberturaPorta m_aberturaPorta; // an open under way, and what came due meanwhile
    int m_esperaPortaMs = 2000; // until its next try
    qint64 m_avisoSemPorta = 0; // when its failure was last said
    // The lost connection opened again while polling goes on; none where
    // the run cannot (ReabreConexao).
    std::unique_ptr<ReaberturaBanco> m_reabertura;

    CZarvo *m_zarvoAtual = nullptr;
    qint32 m_numZarvoAtual = 1;
    // The terminal whose step runs now, if any.
    CZarvo *m_zarvoNoPasso = nullptr;
    // The terminals whose steps wait for a retry, outermost first.
    std::vector<const CZarvo *> m_esperamTentativa;
    // A try nobody answered was made, and no terminal that answers has had
    // a step since.
    bool m_linhaSemResposta = false;
    qint32 m_limiteTimeOuts = 5;
    bool m_pollingRodando = false;
    bool m_finalizaPolling = false;
    bool m_atualizarLista = false;
    bool m_fazerManutencaoTemplates = false;
    bool m_todosOciosos = false;
    bool m_emVisita = false;
    bool m_emComando = false; // an operator's command runs (EntreVisitas)
    bool m_paradaPedida = false; // EncerraPolling: no pause follows
    bool m_encerrado = false; // the program is ending: nothing more runs
    EstadoPolling m_estado = EstadoPolling::Criado;
    qint32 m_zarvosConectados = 0;
    qint32 m_contadorPassagens = 0;
    bool m_passagemComVisita = false; // a step ran in the pass under way
    bool m_dormindo = false; // mode 2: every terminal rests; the timer wakes
    qint64 m_despertar = 0; // the tick the sleeping loop wakes at
    std::optional<qint64> m_ultimaReaberturaSerial;
    // Per terminal number: the state whose step parked the terminal in
    // state 0, which sends its command again after a refusal.
    std::map<qint32, qint32> m_passoQueAguarda;
    // How each read was taken travels with the read, in its terminal's one
    // queue (CEvento::Tomada); the person its last release was for, and when
    // it went out, are the terminal's release in flight
    // (`PortasZarvo::Liberacao`).
    // The terminals served since their link came up and their configuration
    // ended (they reached state 27, and were not sent back to state 1
    // since): a read they hand over was made while the monitor served them.
    // What a terminal hands over before is what it kept meanwhile.
    std::set<qint32> m_servidos;
    // The terminals served at least once in this run: what one keeps later
    // it keeps through a lost link (or a silence), not from before the start.
    std::set<qint32> m_jaServidos;
    // Per terminal number not served: the tick it was first heard since
    // (its link up again, its silence over). A read made from then on was
    // presented to a terminal on line.
    std::map<qint32, qint64> m_voltas;
    // The terminals not served yet that handed over a card read made once
    // they were back (LeituraNaVolta).
    std::set<qint32> m_leiturasNaVolta;
    std::map<qint32, RelogioVisto> m_relogios;
    // Per terminal number: the tick of the last visit of a terminal that has
    // stopped answering; dropped when it answers again.
    std::map<qint32, qint64> m_visitaCalado;
    bool m_caladoNaPassagem = false; // the pass under way visited one of them

    std::vector<std::function<void()>> m_comandosAdiados;
    bool m_drenando = false; // stopping: the passages under way are waited for
    qint64 m_prazoDrenagem = 0; // the tick the wait ends at, whatever is left
    // Per terminal number: the arrival of the last event queued at the stop.
    std::map<qint32, quint64> m_marcaFila;
    static constexpr int kPausaParadaMs = 20;
};
