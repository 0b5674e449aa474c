#pragma once

#include "motor/DiarioLiberacoes.h"
#include "motor/DiarioRegistros.h"
#include "motor/ExportacaoLiberacoes.h"
#include "motor/LimpezaEstacao.h"
#include "motor/LinhaEvento.h"
#include "motor/LinhasRastro.h"
#include "motor/ReaberturasPorta.h"
#include "motor/modBilhetes.h"

#include <Conexao.h>
#include <ErroBanco.h>

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

class ContextoMotor;
class CZarvo;
enum class EventosZarvo : qint32;

// The one writer of what happens at the terminals: the access records
// (Bilhetes) of the passages and the rows of Eventos. The context owns it;
// the engine stores through it before it tells the console, so that the
// console only lists what was stored and a failure reaches the engine, not a
// window.
//
// A row the database cannot take now (another station holds it, the
// connection dropped, its disk is full or read-only) is kept in the station's
// journal (DiarioRegistros), a file beside the database, and stored from
// there in order once the database takes writes again, also after a
// restart. While rows wait there, later rows join them, so that a person's
// records keep the order of the passages. The writer waits for a lock only
// briefly (EsperaBloqueioMs): the terminals are never held for the
// connection's whole lock wait by a record that has somewhere to go.
class GravadorRegistros
{
public:
    // How long the writer's statements wait for another session's lock.
    static constexpr int EsperaBloqueioMs = 200;
    // How often, in ms of the engine's clock, the journal is tried again.
    static constexpr qint64 IntervaloTentativasMs = 2000;
    // The rows stored from the journal in one go, so that a long outage's
    // backlog does not hold the polling for long.
    static constexpr int LoteEscoamento = 50;
    // How long the stop waits for the database to take the rows that wait
    // in memory only (GuardarAntesDoFim): within the stop's own deadline.
    static constexpr qint64 EsperaNoFimMs = 5000;

    explicit GravadorRegistros(ContextoMotor &contexto);
    ~GravadorRegistros();

    // The access record of the passage at the terminal's current reader (a
    // refusal for good also goes to log.txt).
    [[nodiscard]] modBilhetes::ResultadoBilhete GravarBilhete(CZarvo &zarvo);
    // The record of a refused passage, of the kind given.
    [[nodiscard]] modBilhetes::ResultadoBilhete GravarBilheteTipo(CZarvo &zarvo, quint8 tipo);

    struct EventoGravado
    {
        LinhaEvento linha; // the row as the lists show it
        platform::database::ErroBanco erro; // of its Eventos row, when the type is recorded
        bool guardado = false; // the row waits in the journal (erro says why)
    };
    // The row of event type 1 to 36 for the terminal, stored in Eventos when
    // the type is recorded; nullopt for a type outside the table. With
    // daLiberacao, the row names that release's person (Montar).
    [[nodiscard]] std::optional<EventoGravado> GravarEvento(
        qint32 tipo, CZarvo &zarvo, const PessoaDoEvento *daLiberacao = nullptr);

    struct Escoamento
    {
        qint32 gravados = 0; // rows stored from the journal
        // Events the database refused for good (dropped, logged); a passage
        // so refused stays first in the journal (erro says why).
        qint32 recusados = 0;
        platform::database::ErroBanco erro; // why the journal stopped, when it did
    };
    // Stores what the journal holds, oldest first, when its next try is due
    // by the engine's clock; stops at the first row the database cannot take
    // now. The start's clean-up of the last run's rows, when it waits, is
    // tried again on the same beat.
    [[nodiscard]] Escoamento Escoar();

    // The start's clean-up of the rows this station's terminals left in the
    // last run: tried with the records' wait (EsperaBloqueioMs), and again
    // by Escoar while another connection holds the lock.
    LimpezaEstacao &Limpeza();

    // A write of the passage's own road besides its records (the pending
    // turn, the visit's mark), run in a transaction of its own that waits for
    // another session's lock no longer than the records do. Its failure is
    // the caller's to report; it is not kept.
    [[nodiscard]] platform::database::Execucao ExecutarNaPassagem(
        const QString &sql, const QVariantList &valores);

    // --- the releases ---
    using Liberacao = DiarioLiberacoes::Liberacao;

    // A passage the journal of releases gave: its terminal's access did not
    // store it (the run was killed or stopped, the link dropped, the access
    // was cut short), so its person, card and kind are the journal's, at the
    // moment given.
    struct PassagemDoDiario
    {
        Liberacao liberacao;
        QDateTime momento;
        bool guardada = false; // its row waits in the station's journal, kept
    };
    // What the engine does with such a passage once it is stored (exports
    // it, tells the console), as it does after storing its own; called
    // before the release is settled, so that a run that ends in between
    // leaves the release to the next, which finds the passage stored and
    // does the rest. Without one (no engine), the release is settled at once.
    // True when the passage is done with (exported, or not to be exported);
    // false when its line waits (ExportacaoAdiada): the release is left
    // open until the engine writes it (Exportacoes().ExportacaoFeita) or the next start.
    using AoGravarPassagem = std::function<bool(const PassagemDoDiario &)>;
    void DefinirAoGravarPassagem(const void *dono, AoGravarPassagem funcao);
    // The engine that installed it goes: nothing is called any more (a
    // newer engine's stays).
    void RetirarAoGravarPassagem(const void *dono);
    // Where the passage of the terminal's own access went last: stored,
    // kept in the station's journal (the database did not take it), or
    // refused for good; nullopt: none since its last try had no person.
    std::optional<LinhasRastro::DestinoPassagem> DestinoDaPassagem(quint8 numZarvo) const;
    // The engine has exported the passage it stored last at the terminal:
    // the release is settled only now (see AoGravarPassagem).
    void PassagemExportada(quint8 numZarvo);
    // The export line of that passage waits (the file did not take it, the
    // database failed as it was made, or earlier lines wait): its row is
    // stored, its line is not, and nothing of it was written. The release
    // stays open, its passage's moment noted, until the engine writes the
    // line later in this run (Exportacoes().ExportacaoFeita); a run that ends first leaves
    // it to the next start, which finds the row stored and writes the line
    // then, once. Meanwhile this run neither settles it on its time nor
    // takes another opening for it. The release's number; 0 when the
    // passage has none journaled.
    qint64 ExportacaoAdiada(quint8 numZarvo);
    // The release whose passage the terminal's access stored and whose
    // export is under way (0: none).
    qint64 LiberacaoAExportar(quint8 numZarvo) const;
    // The export lines by the releases' identity: written, waiting, lost.
    ExportacaoLiberacoes &Exportacoes() { return m_exportacoes; }
    // Reads the releases an earlier run left, storing the passages they
    // give now.
    void CarregarLiberacoes();
    // Keeps the release about to go out at the terminal's current reader
    // (its person's record, the door and how long it may take to open) in
    // the station's journal of releases, before it is sent. A reader
    // without a person keeps nothing: no record would follow.
    void RegistrarLiberacao(CZarvo &zarvo, Liberacao::Tipo tipo, quint8 porta, qint64 janelaMs);
    // The identity the terminal's next release takes, given as its access
    // is allowed: the trace's line of the allowed access names it, so that
    // whoever reads the trace can tell the release's row by it. The next
    // RegistrarLiberacao at that terminal takes it; another call gives a new one.
    QString AnunciarLiberacao(quint8 numZarvo);
    // The identity given to an allowed access whose release never went
    // out: the terminal left that access before its release step (its link
    // dropped, a command went unanswered or could not be sent). Forgotten
    // here, so that the caller says it once; empty when none waits.
    [[nodiscard]] QString DesistirDaAnunciada(quint8 numZarvo);
    // The release under way at the terminal went out as this command. With
    // respostaAdiante (the event library) the terminal's answer comes later
    // as an event (RespostaDaLiberacao); otherwise the send's own success was
    // the terminal's acknowledgement, noted now.
    void LiberacaoEnviada(quint8 numZarvo, quint8 comando, bool respostaAdiante);
    // What the event library said of a command of the terminal (Ack, Nack,
    // Timeout; no command for a lost link): when it answers the release
    // under way, the journal notes it. The first answer stands.
    void RespostaDaLiberacao(
        quint8 numZarvo, std::optional<quint8> comando, Liberacao::Resposta resposta);
    // The release under way at the terminal is over without a passage (it
    // did not go out, its door did not open, its turnstile did not turn).
    void ConcluirLiberacao(quint8 numZarvo);
    // The run no longer waits for the release under way at the terminal;
    // the journal keeps it open for a late report of its opening until the
    // terminal has reported everything (VencerLiberacoes).
    void DeixarLiberacao(quint8 numZarvo);
    // An opening (a door of the terminal) or a turn (door 0) that no
    // release of this run explains: when a release kept in the journal
    // (an earlier run's, or one whose link dropped) covers its moment, it is
    // that release's passage, stored once, and the release settled. The
    // release, when it was one. momentoTerminal: the moment the terminal
    // stamped, when the clock check gave the event the computer's time (an
    // opening reported seconds late, after a kill or a lost link, happened
    // then).
    [[nodiscard]] std::optional<Liberacao> PassagemDaLiberacao(quint8 numZarvo,
        Liberacao::Tipo tipo, quint8 porta, const QDateTime &momento,
        const QDateTime &momentoTerminal = {});
    // As PassagemDaLiberacao, for an opening or a turn heard before the
    // release under way at the terminal went out: never that release's.
    [[nodiscard]] std::optional<Liberacao> PassagemDeOutraLiberacao(quint8 numZarvo,
        Liberacao::Tipo tipo, quint8 porta, const QDateTime &momento,
        const QDateTime &momentoTerminal = {});
    // As PassagemDaLiberacao, as the opening arrives from the terminal over
    // the event library, before any step reads it (the terminal may be in
    // its configuration, the door found open there): the release under way
    // at the terminal is left to its step. The step that reads the opening
    // later finds it explained (AberturaExplicada).
    void PassagemNaChegada(quint8 numZarvo, Liberacao::Tipo tipo, quint8 porta,
        const QDateTime &momento, const QDateTime &momentoTerminal = {});
    // The opening was a journaled release's passage, stored when it arrived:
    // true once for it.
    bool AberturaExplicada(quint8 numZarvo, quint8 porta, const QDateTime &momento);
    // The terminal reported an opening (door 1, 2) or a turn (door 0) as it
    // arrived: the release under way it answers notes it, so that a run
    // that ends before the step that stores it leaves it to the next.
    void MarcarAbertura(quint8 numZarvo, Liberacao::Tipo tipo, quint8 porta,
        const QDateTime &momento, const QDateTime &momentoTerminal = {});
    // The terminal waits for cards and has just reported nothing more: its
    // releases (but the one under way) whose window ended more than
    // MargemVencimentoMs before now had no passage. A release to a door
    // without a sensor whose access ended before recording it (its link
    // dropped) has its passage stored when the terminal had the release,
    // and none when its library said it never did.
    void VencerLiberacoes(quint8 numZarvo, const QDateTime &agora);
    static constexpr qint64 MargemVencimentoMs = 30000;
    // The release under way at the terminal had its passage stored as it
    // went out, the door taken for open; that door may have closed unseen
    // (its report not yet read) and open again for the release. The release
    // is kept, in memory, for that one opening (ReaberturasPorta), with the
    // moment the terminal stamped on the card read it answers, the release's
    // moment on the terminal's clock when this run set it
    // (the terminal's `PortasZarvo::Liberacao`) and the number of the terminal's clock
    // settings so far.
    void GuardarReabertura(const CZarvo &zarvo);
    // The releases so kept: the steps note the door's closings there, and
    // ask for the release an opening is the door opening again for.
    ReaberturasPorta &Reaberturas() { return m_reaberturas; }
    // The open releases (tests, the end of a run).
    std::vector<Liberacao> LiberacoesAbertas();
    // The terminal has an open release that is not the one under way (an
    // earlier run's, or one whose link dropped).
    bool LiberacaoDeOutraVez(quint8 numZarvo);
    QString ArquivoLiberacoes() const;
    // The folder the journals are kept in by the setting; empty: none, or
    // not a writable folder (logged).
    static QString PastaDiario();

    // The points of a release's road to its row, in order, where a test ends
    // the run (a kill, the server ending the connection, a write refused) to
    // show that each release gets one row whichever comes.
    enum class PontoPassagem {
        LiberacaoRegistrada, // the release journaled, not yet sent
        LiberacaoEnviada, // sent, the terminal's answer noted
        AberturaNotada, // its opening noted as it arrived
        MomentoNotado, // the row's moment noted, the row not yet begun
        AntesDaConfirmacao, // the row and its release's identity written, not committed
        BilheteGravado, // the row committed (or kept in the journal)
        ExportacaoNotada, // the export line's note journaled, the line not yet written
        Exportada, // the export line written, the release not yet settled
        Concluida, // the release settled
    };
    // Called at each point (tests only).
    void DefinirPontoDeTeste(std::function<void(PontoPassagem)> aoPonto)
    {
        m_aoPonto = std::move(aoPonto);
    }
    // The export of a release has journaled its line's note and writes the
    // line next.
    void NotaDeExportacaoEscrita() { ponto(PontoPassagem::ExportacaoNotada); }
    // The identity of the release of the terminal's present access (empty:
    // none): every row of the access's passage carries it.
    QString IdentidadeDoAcesso(quint8 numZarvo) const;

    // The rows waiting in the journal.
    qint64 Pendentes();
    // The run ends: rows that wait in memory only (the journal's file did
    // not take them) are stored as the database takes them, or written to
    // the file if it takes them now, for at most esperaMs. The rows still
    // in memory then are lost, and named in the log: their number.
    [[nodiscard]] qint64 GuardarAntesDoFim(qint64 esperaMs);
    // The person's passages this station has not stored yet, as their rows
    // will be stored, oldest first: those kept in the journal, then the
    // releases whose door opened or turnstile turned and whose record is
    // still to be written. A row the database took while its journal line
    // stayed may be among them: only one marked `procurar` (the caller
    // looks for it; the others the database has never taken).
    std::vector<DiarioRegistros::Registro> PassagensGuardadas(qint32 codPessoa);
    // The disk of the journals was found full and its kept rows are not all
    // stored yet (the operator was told so).
    bool DiscoCheio();
    // Waits until the journals' lines are on the disk.
    void Sincronizar();
    // The journal's file: in the folder PORTARIS_JOURNAL_FOLDER names (a
    // full path; another disk), else beside an SQLite database (named after
    // the station), in the program folder for a server.
    QString ArquivoDiario() const;
    // The name every station on an SQLite file shared for its journal once;
    // a journal left there is taken over by the first station to start.
    // Empty for a server.
    QString ArquivoDiarioAnterior() const;
    // What tells this station's files from another's beside one database:
    // the machine's name and a digest of the program folder.
    static QString IdentidadeEstacao();

    // The operator's messages since the last call: that rows are kept at the
    // station and why, that they were stored.
    QStringList TomarAvisos();

    // The event type of the row an engine event adds; 0 for the events that
    // add none (tree pictures, records, mail).
    static qint32 TipoDoEvento(EventosZarvo evento);

    // The message is the one of the station's disk filling or clearing
    // (TomarAvisos), which goes to the alarm mail too.
    static bool AvisoDeDisco(const QString &aviso);

    // The operator's message for rows kept because of this failure.
    static QString AvisoGuardando(const platform::database::ErroBanco &erro);
    // Why a journal's file takes no line, from the system's error code and
    // words: its cause named (the file-size limit, a failing disk), with the
    // room left on its disk.
    static QString RazaoFalhaDiario(int codigo, const QString &erro, const QString &arquivo);

private:
    [[nodiscard]] modBilhetes::ResultadoBilhete gravarBilhete(
        CZarvo &zarvo, std::optional<quint8> tipoDado);
    DiarioRegistros &diario();
    DiarioLiberacoes &liberacoes();
    // comPassagem: its passage is stored (an opening the terminal reported
    // is kept for a repeat of the report).
    void concluirEmCurso(quint8 numZarvo, bool comPassagem = false);
    // The release under way had its passage stored (of that moment):
    // settled once the engine has exported it (PassagemExportada), at once
    // without an engine.
    void aguardarExportacao(quint8 numZarvo, const QDateTime &momento);
    // Settles the terminal's release whose passage waited for its export,
    // exported or not: every other step of the terminal comes after it.
    void concluirExportada(quint8 numZarvo);
    // The access under way at the terminal ended before its state 40 (the
    // link dropped during the granted message, or an answer lost sent the
    // terminal back to its configuration): a release to a door without a
    // sensor that the terminal had (Liberacao::chegouAoTerminal), or one whose
    // door's opening was heard and noted for it, is a passage all the same,
    // stored now; one the terminal never had is settled without a passage.
    // True when there was such a release.
    bool gravarPassagemInterrompida(quint8 numZarvo);
    // The release to a door without a sensor never reached the terminal by
    // what its library said: settled, no passage.
    void semPassagemNaoRecebida(const Liberacao &liberacao);
    // An opening that no release explains while the terminal has open
    // releases: logged with them.
    void anotarSemLiberacao(
        quint8 numZarvo, quint8 porta, const QDateTime &momento, const QDateTime &momentoTerminal);
    // The opening is one the terminal reported before, whose passage is
    // stored already: the release it was (logged).
    std::optional<Liberacao> repeticao(quint8 numZarvo, Liberacao::Tipo tipo, quint8 porta,
        const QDateTime &momento, const QDateTime &momentoTerminal);
    // The open release whose window holds the opening's moment, or else the
    // moment its terminal stamped; with the moment that fell in it. Never
    // the release numbered exceto.
    std::optional<std::pair<Liberacao, QDateTime>> liberacaoDaAbertura(quint8 numZarvo,
        Liberacao::Tipo tipo, quint8 porta, const QDateTime &momento,
        const QDateTime &momentoTerminal, qint64 exceto = 0);
    // The moment of the release's row: the one noted when a run wrote or
    // kept it, else the one given, noted now (before the row is written).
    QDateTime momentoDoBilhete(qint64 numero, const QDateTime &momento);
    // Stores the passage of the release at the moment given, or at the one
    // noted for its row (once: it may be stored already) and settles the
    // release.
    void gravarPassagem(const Liberacao &liberacao, const QDateTime &momento);
    // Stores the passage of the release whose opening the terminal reported
    // at that moment (and stamped at momentoTerminal): the opening noted
    // first, so that the release settled with its passage knows a repeat of
    // that report.
    void gravarPassagemDaAbertura(
        const Liberacao &liberacao, const QDateTime &momento, const QDateTime &momentoTerminal);
    // The row of the release, found by its identity among the kept rows or
    // in LiberacoesGravadas: its moment. Invalid: none; nullopt: the
    // database could not be asked.
    std::optional<QDateTime> momentoDaLinhaGravada(const Liberacao &l);
    void anunciarDisco();
    // The journals refuse lines for a reason other than a full disk: told
    // once as it starts and once as it ends.
    void anunciarFalhaDiario();
    // A journal's room could not be made for such a reason: told at the
    // start.
    void avisarReservaNaoFeita();
    // The rows that wait in memory only, stored past the file's first row
    // that can be neither marked nor written anew.
    void escoarMemoria(DiarioRegistros &d, Escoamento &e);
    // Stores one kept row, looking for it first when it may be in already
    // (verificar: it was on its way as a run ended or a connection
    // dropped). The error that passes when the database cannot take it now,
    // with nothing counted; otherwise it is done with, counted in e (stored,
    // found stored, or refused for good and logged), and the result is ok.
    [[nodiscard]] platform::database::ErroBanco gravarGuardado(
        const DiarioRegistros::Registro &registro, bool verificar, Escoamento &e);
    // The operator was told the disk is full (this run, or an earlier one
    // that ended so): whether it has room again, at most every
    // IntervaloTentativasMs by the engine's clock.
    void verificarDisco(qint64 agora);
    // An empty file beside the journal while the operator is told the disk
    // is full, so that the next run knows a run ended so.
    QString marcaDiscoCheio();
    void marcarDiscoCheio(bool cheio);
    [[nodiscard]] Escoamento escoarLote(DiarioRegistros &d, qint64 agora);
    void adotarDiarioAnterior(const QString &proprio);
    // Keeps the row in the journal; false when even the journal refused it.
    // recusado: the database refused the row just now (not: it joined the
    // rows already waiting).
    [[nodiscard]] bool guardar(DiarioRegistros::Registro registro,
        const platform::database::ErroBanco &causa, bool recusado);
    [[nodiscard]] platform::database::ErroBanco gravarEventoAgora(
        const DiarioRegistros::Registro &registro, int esperaMs);
    [[nodiscard]] platform::database::ErroBanco gravarDoDiario(
        const DiarioRegistros::Registro &registro);
    // The row is in the database. mesmoTipo false: a passage of the
    // person at the terminal at that moment, of any kind (a turn's
    // direction may have made the record an exit where its release, kept
    // before the turn, said an entry).
    // nullopt: the database could not be asked (not asked is not found).
    [[nodiscard]] std::optional<bool> procurarGravado(
        const DiarioRegistros::Registro &registro, bool mesmoTipo);
    // A passage of the person at the terminal at that moment waits in the
    // journal, of any kind.
    [[nodiscard]] bool guardadoNoDiario(const DiarioRegistros::Registro &registro);
    void anunciarCausa(const platform::database::ErroBanco &causa);
    void ponto(PontoPassagem p)
    {
        if (m_aoPonto)
            m_aoPonto(p);
    }
    std::function<void()> antesDeConfirmar()
    {
        if (!m_aoPonto)
            return {};
        return [this] {
            ponto(PontoPassagem::AntesDaConfirmacao);
        };
    }

    ContextoMotor &m_contexto;
    std::unique_ptr<DiarioRegistros> m_diario;
    std::unique_ptr<DiarioLiberacoes> m_liberacoes;
    std::unique_ptr<LimpezaEstacao> m_limpeza;
    qint64 m_proximaLimpeza = 0;
    // How long ago the open release went out: on the tick for one of this
    // run (Liberacao::tick), else on the computer's clock.
    qint64 decorridoMs(const Liberacao &liberacao, const QDateTime &agora) const;
    // What the writer follows of a terminal's access while its release is
    // in flight, one value per terminal: whatever ends or begins the access
    // changes it whole. The release's own state (its answer, opening, row's
    // moment, export line, settlement) is the journal's (DiarioLiberacoes),
    // written there before it is made.
    struct VooZarvo
    {
        qint64 emCurso = 0; // the journal's number of the release under way; 0: none
        // The identity of the release of the access under way, from its
        // release until the next, or until it ends without a passage: a
        // second look at the same opening (a step tried again) is that
        // release's, and finds its row by it.
        QString identidade;
        // The identity given to its allowed access, waiting for its release
        // (AnunciarLiberacao).
        QString anunciada;
        // The release whose command's answer the event library has still to
        // give (0: none), and that command.
        qint64 respostaDe = 0;
        quint8 comando = 0;
        // The release whose passage is stored and waits for its export
        // before it is settled (0: none).
        qint64 aExportar = 0;
        // Where the last passage of its own access went.
        std::optional<LinhasRastro::DestinoPassagem> destino;
    };
    std::map<quint8, VooZarvo> m_voos;
    VooZarvo &voo(quint8 numZarvo);
    qint64 emCursoDe(quint8 numZarvo) const;
    // The release is no longer under way at any terminal.
    void deixarDeEstarEmCurso(qint64 numero);
    std::function<void(PontoPassagem)> m_aoPonto;
    // The releases' export lines; after m_liberacoes, which it reads.
    ExportacaoLiberacoes m_exportacoes;
    AoGravarPassagem m_aoGravarPassagem;
    const void *m_donoAoGravarPassagem = nullptr;
    // The openings stored as passages when they arrived, for the step that
    // reads them later (terminal, door, moment); the last few only.
    std::vector<std::tuple<quint8, quint8, QDateTime>> m_aberturasExplicadas;
    // The releases whose door may open again for them (GuardarReabertura).
    ReaberturasPorta m_reaberturas;
    bool m_discoAnunciado = false; // the operator was told the disk is full
    bool m_falhaDiarioAnunciada = false; // ... that a journal is not written
    // A release's line just now found the disk full (or, at the start, a
    // journal's room or the disk had none).
    bool m_liberacaoRecusada = false;
    bool m_discoVistoNaAbertura = false; // the journals' room as this run found it
    qint64 m_proximaVerificacaoDisco = 0;
    // The first row may be in the database already: a crash fell between
    // its commit and its mark, or the connection was lost while it was
    // written directly or from the journal.
    bool m_verificarPrimeiro = false;
    qint64 m_proximaTentativa = 0;
    // When the journal of releases' refused lines are tried again by Escoar.
    qint64 m_proximaLiberacoesPendentes = 0;
    platform::database::TipoErro m_causaAnunciada = platform::database::TipoErro::Nenhum;
    // The words of the refusal that does not pass told last (empty: none).
    QString m_recusaAnunciada;
    QStringList m_avisos;
};
