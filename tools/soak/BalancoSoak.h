#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <set>

// The soak run's ledger: what the run presented and what the terminals saw
// completed, against what the database stored, each row with whether it is
// right. A plain reckoning of counts, so that its arithmetic is tested apart
// from a run of hours.
namespace BalancoSoak {

struct Linha
{
    QString nome;
    QString valor;
    bool ok = true;
};

// The cards of one terminal.
struct CartoesTerminal
{
    qint64 apresentados = 0; // cards the terminal reported
    // Of them, those presented while the terminal had no monitor: from its
    // station's end until the station, started again, configured it, and
    // while the database was out of reach. They may be decided late, or
    // never.
    qint64 foraDoAr = 0;
    qint64 decididos = 0; // allowed + refused events of that terminal
    // The cards no decision answers fall into one class each
    // (ClassificarSemDecisao); these two are counted here, the cards with no
    // monitor by foraDoAr.
    // Read queued when its station ended: presented while the terminal had a
    // monitor that was killed within a few seconds after, or that was still
    // working through the terminal's queue when killed (FilaNaMorte), or
    // one of the reads a monitor that ended by itself said it left
    // undecided: a read the monitor had taken and queued behind the access
    // under way ends with it, and is not invented later.
    qint64 filaNaMorte = 0;
    // Left in the terminal, too old at a start: a start of the monitor read
    // them from the terminal too old to be decided, presented while a
    // monitor ran: a backlog at a terminal whose monitor decided cards
    // slower than they came (a polled line), left in the terminal when that
    // monitor ended.
    qint64 antigasNoInicio = 0;
    // The cards no decision answers that fall in no class, card by card
    // (ClassificarSemDecisao): a card lost that the counts above would hide
    // behind a card with no monitor decided late.
    qint64 outras = 0;
    // Asked to present the card again: a read that waited past a person's
    // 5 s after the monitor took it was refused on the terminal's display
    // (PedidoDeNovo); of them, those its station's trace did not say.
    qint64 pedidosDeNovo = 0;
    qint64 pedidosSoNoVisor = 0;
};

// What a passage count of one terminal came to.
struct PassagensTerminal
{
    qint64 vistas = 0; // completed, as the simulator saw them
    qint64 gravadas = 0; // rows of that terminal in Bilhetes
    // Of those seen, the ones whose door or turn event reached a monitor
    // over a new link: the monitor that released them ended, or lost the
    // link, before it heard the door open, and the next one cannot tell
    // that opening from a forced door. They may be stored, or not.
    // A release is on its station's journal before it goes out: whichever
    // monitor hears the opening, every passage is stored, once.
    qint64 semMonitor = 0;
    // Lines of that terminal in the automatic export's file: one for each
    // row stored, whichever monitor or path stored it. -1: not read.
    qint64 exportadas = -1;
    // Of those seen and not stored, the ones whose release to a door
    // without a sensor the station that sent it gave up waiting an answer
    // for, and settled with no passage for that reason
    // (PassagensNaoGravadasClassificadas): the terminal carried the release
    // out and its acknowledgement was lost on the way back. The station
    // cannot tell that from a release the terminal never had, and a door
    // without a sensor says nothing of its own: not a passage, by rule.
    qint64 semConfirmacao = 0;
    // Rows stored beyond those seen: a release to a door open already, as
    // its station's trace said, whose door the terminal saw stand open when
    // it would have opened (PassagensPorRegra). Its passage is stored at
    // the release, by rule, and nobody new went through.
    qint64 porRegra = 0;
    // Told by the releases' identities (ConferirPassagens): the passages
    // seen whose release has no row (lost), and the rows of releases that
    // nothing the terminal saw explains, neither a passage nor a door open
    // already (a row no one went through for).
    qint64 perdidas = 0;
    qint64 linhasSemPassagem = 0;
    bool certa() const
    {
        return gravadas + semConfirmacao == vistas + porRegra && perdidas == 0
            && linhasSemPassagem == 0;
    }
};

// The door events of one terminal: the sensor changes it reported, and the
// rows stored for them.
struct PortasTerminal
{
    qint64 aberturas = 0, fechamentos = 0; // reported by the terminal
    qint64 aberturasGravadas = 0; // "Porta Aberta" and "Porta arrombada" rows
    qint64 fechamentosGravados = 0; // "Porta Fechada" rows
};

struct Contagens
{
    // Doubles the database holds; -1 when they could not be read.
    qint64 ordensDuplas = 0; // (person, Ordem) pairs stored twice
    qint64 bilhetesDuplos = 0; // (person, terminal, moment) stored twice
    // Of the moments stored twice, those as many releases of that person
    // there explain (two releases in one second: a card at a door its own
    // release just opened), left out of bilhetesDuplos; a row beyond its
    // releases still counts in bilhetesAlemDasLiberacoes.
    qint64 bilhetesDuplosDeLiberacoes = 0;
    // (type, moment, terminal, text) stored twice, door events left out: a
    // door that closed twice within a second after a backlog is two rows of
    // one moment (an event takes the moment it is stored).
    qint64 eventosDuplos = 0;
    qint64 invalidos = 0; // rows in BilhetesInvalidos: the run hands over none
    // Rows in Bilhetes beyond one per release: rows no stored identity of a
    // release stands for (ConferirIdentidades), a second row of one release
    // whatever its key. -1 when not read.
    qint64 bilhetesAlemDasLiberacoes = 0;
    // Told by the releases' identities (ConferirIdentidades, -1: not read):
    // the releases the stations' traces name, those whose identity is
    // stored with its row, the identities stored with no row in Bilhetes,
    // and those no release line of the traces names (of them, the ones a
    // station's file-size limit may have kept out of its trace: by rule).
    qint64 liberacoesDoRastro = -1;
    qint64 liberacoesComLinha = -1;
    qint64 identidadesSemBilhete = 0;
    qint64 identidadesSemLiberacao = 0;
    qint64 identidadesSemLiberacaoNoLimite = 0;

    std::map<int, CartoesTerminal> cartoes; // by terminal
    bool decisoesLidas = true; // false: the decisions could not be read
    qint64 ignorados = 0; // at a reader the monitor switched off: never reported
    qint64 liberados = -1; // -1 not read
    std::map<int, PassagensTerminal> passagens; // by terminal
    std::map<int, PortasTerminal> portas; // by terminal; empty when not read
    qint64 diariosPendentes = 0; // journals still holding records not stored
    // "Porta arrombada" rows: the run forces no door, so each is an opening
    // no release was found for. -1 when not read.
    qint64 arrombamentos = 0;
};

// The counts of doubles, checked during the run as well as at the end.
[[nodiscard]] QList<Linha> Duplas(const Contagens &c);

// The whole ledger at the end: the doubles, then the cards and the passages.
// At every terminal each card reported got exactly one decision, or was
// presented while the terminal had no monitor; every passage a terminal saw
// completed is stored once, at that terminal.
[[nodiscard]] QList<Linha> Final(const Contagens &c);

// Door events stored beyond the sensor changes the terminals reported: at
// each terminal, the opening rows above its openings and the closing rows
// above its closings.
[[nodiscard]] qint64 EventosDePortaAMais(const Contagens &c);

// One line for each terminal whose counts are off, to tell where to look:
// "terminal N: cards P, with no monitor D, decided X; passages seen S, heard
// by another monitor O, stored B".
[[nodiscard]] QStringList TerminaisErrados(const Contagens &c);

// A passage: at a terminal, for a person, at a moment (for one the
// simulator saw, the terminal's clock when the door opened or the turnstile
// turned; for one stored, its DataHora).
struct Passagem
{
    int terminal = 0;
    qint64 pessoa = 0; // 0 when not known: then the moment alone tells
    QDateTime quando;
    QString cartao; // as the simulator named it; not compared
    // For one seen: every person the release may have been for (the holders
    // of the cards its terminal had handed over lately); empty: pessoa.
    QList<qint64> pessoas;
    // For one seen: the same moment on the computer's clock, which the
    // stations' lines take (a terminal's clock may be minutes off it);
    // invalid: not known. And whether the terminal saw its release's door
    // stand open already, no passage.
    QDateTime real;
    bool aberta = false;
};

// The passages seen that no stored one answers: a stored passage answers a
// seen one at the same terminal, for the same person (one of its release's
// possible persons), at most folgaMs after it and folgaAntesMs before it
// (-1: folgaMs; two seconds when the person is not known; the card of a
// release and its person tell more than the moment, which a backlog may
// move: the record of a door without a sensor takes the moment its card was
// read, and the card may have waited minutes in its terminal or in the
// monitor's queue), and answers one only: each passage, in the order seen,
// takes the nearest stored one still free.
[[nodiscard]] QList<Passagem> PassagensNaoGravadas(const QList<Passagem> &vistas,
    const QList<Passagem> &gravadas, qint64 folgaMs = 2000, qint64 folgaAntesMs = -1);

// A row of a person at a terminal, or a release to that person there (its
// allowed decision), at a moment: the row's DataHora, the decision's.
struct DaPessoa
{
    int terminal = 0;
    qint64 pessoa = 0;
    QDateTime quando;
};

// A moment stored more than once (a person, a terminal, a DataHora) and how
// many rows hold it.
struct Repetida
{
    DaPessoa bilhete;
    qint64 linhas = 0;
};

// The moments stored more than once that as many releases of that person
// at that terminal explain, decided within folgaMs of the moment (before or
// after): two releases of one person in one second give two rows of one
// second, each its own. Each release explains one row only.
[[nodiscard]] qint64 RepetidasDeLiberacoes(
    const QList<DaPessoa> &liberacoes, const QList<Repetida> &repetidas, qint64 folgaMs);

// A release whose answer its station gave up (none came in its time, or the
// link was lost first) and that had no passage for that reason: to a door
// without a sensor, settled so in that station's output; to a turnstile,
// whose turn the station's trace never heard. With the allowed decision at
// that terminal it went out for, from the station's trace.
struct LiberacaoNaoConfirmada
{
    int terminal = 0;
    qint64 numero = 0; // in its station's journal of releases
    QString motivo; // what the station said of its answer
    QDateTime desistencia; // when the station gave the answer up, to the second
    // The last allowed decision at that terminal in the station's trace up
    // to that second (invalid: none), and the person it named.
    QDateTime decisao;
    QString nome;
    qint64 pessoa = 0; // that person's code (the caller's reading of the name); 0: unknown
    QString estacao; // the station's name, set by the caller: each numbers its own
    QString identidade; // the identity that decision's line names; empty: none
};

// The releases the output `saida` of a station (every start of it, in
// order) names as not acknowledged ("the release N of terminal T was not
// acknowledged: ...") and later as settled with no passage for the same
// reason ("the release N of terminal T (a door without a sensor) had no
// passage: ..."), when the reason leaves the release possibly carried out:
// no answer in its time, or the link lost before any answer. A refused
// release is not among them. Each with its decision from `rastro`, the same
// station's traces of every start in order: after a release goes out, its
// station decides nothing more at that terminal until the release's answer
// came or was given up, so the last allowed decision there before it gave
// up is the one released: for an answer not given in its time (seconds),
// the last one before the second it gave up in (the terminal is configured
// again at once, and its next card may be decided within that second); for
// a lost link, the last one up to that second (the terminal is configured
// again once it is back).
//
// A release at one of `catracas` (terminals whose passage is a turn) has no
// settling line: a turn heard stores its passage, however late, and none
// heard is no passage by rule. Such a release not acknowledged counts when
// the trace heard no turn at its terminal from its decision to the next
// allowed decision there (the turn's report goes ahead of any card read),
// nor later one that names its release: the turnstile may have turned while
// its report, like the acknowledgement, was lost on the line.
[[nodiscard]] QList<LiberacaoNaoConfirmada> LiberacoesNaoConfirmadas(
    const QByteArray &saida, const QByteArray &rastro, const std::set<int> &catracas = {});

// A release as its station's trace tells it: the allowed access's line
// ("ACESSO_LIB: Pessoa: [NAME] ... release [ID]", LinhasRastro) names the
// identity the release takes, which its passage's row carries into
// LiberacoesGravadas.
struct LiberacaoIdentificada
{
    QString identidade;
    int terminal = 0;
    QDateTime quando; // the line's second, on the station's clock
    QString nome;
    qint64 pessoa = 0; // that person's code (the caller's reading of the name); 0: unknown
};
[[nodiscard]] QList<LiberacaoIdentificada> LiberacoesIdentificadasDoRastro(
    const QByteArray &rastro);

// A row of LiberacoesGravadas: a release whose passage is stored, its
// terminal and its row's moment (the row's DataHora).
struct IdentidadeGravada
{
    QString identidade;
    int terminal = 0;
    QDateTime quando;
};

// What the identities stored tell at one terminal.
struct IdentidadesTerminal
{
    // Rows in Bilhetes that no identity stands for: an identity is written
    // with its row, in one transaction, so each terminal and moment holds as
    // many rows as identities; a row beyond them is a second row of a
    // release, or one no release made.
    qint64 bilhetesSemIdentidade = 0;
    // Identities stored whose row is not in Bilhetes.
    qint64 identidadesSemBilhete = 0;
    // Identities stored that no release line of the traces names.
    qint64 semLiberacao = 0;
};
[[nodiscard]] std::map<int, IdentidadesTerminal> ConferirIdentidades(
    const QList<LiberacaoIdentificada> &liberacoes, const QList<IdentidadeGravada> &gravadas,
    const QList<DaPessoa> &bilhetes);

// What a terminal saw of each release against the rows stored, by the
// releases' identities, at one terminal.
struct PassagensPorIdentidade
{
    qint64 guardadas = 0; // passages seen whose release's row is stored
    // Passages seen whose release has no row, settled by its station with
    // no passage for its acknowledgement lost (`semConfirmacao`): by rule.
    qint64 semConfirmacao = 0;
    qint64 perdidas = 0; // passages seen whose release has no row: lost
    qint64 semLiberacao = 0; // passages seen no release line answers
    qint64 porRegra = 0; // doors open already whose release's row is stored
    // Rows of releases that nothing seen answers: neither a passage nor a
    // door open already.
    qint64 linhasSemPassagem = 0;
};
struct ConferenciaPassagens
{
    std::map<int, PassagensPorIdentidade> porTerminal;
    // For each one seen, the release it was for: an index into the
    // releases, -1: none.
    QList<qsizetype> liberacaoDaVista;
    QList<qsizetype> perdidas; // indexes into the ones seen
    QList<qsizetype> semLiberacao; // indexes into the ones seen
    QList<qsizetype> linhasSemPassagem; // indexes into the releases
};

// Each passage seen (and each door seen open already, Passagem::aberta)
// with the release it was for, and that release with its row by its
// identity: a release is for one seen at its terminal that names its
// person among its cards, on the computer's clock from the release line's
// second to janelaMs after it (the line is written as the access is
// allowed; the release goes out after the granted message, the door opens
// after it); each release is for one only. Each seen, in the order of its
// moment, takes at a door the latest release still free (a card decided
// while its door stands open is released at that open door: a later
// release may be passed by first); at one of `catracas` (turnstiles, which
// turn for their releases one at a time and in order, the station deciding
// the next card once it heard the turn, often within the turn's second)
// the earliest still free from the latest release whose line is of an
// earlier second than the turn, none older. Then a passage whose
// release's identity is stored (`comLinha`) is stored; one with no row is
// lost, unless its release was settled with no passage for its
// acknowledgement lost (`semConfirmacao`, identities); a door open already
// whose release's row is stored is a row by rule; and a release with its
// row that nothing seen took is a row no one went through for. Those seen
// with no real moment, or no release line, are left to the caller
// (semLiberacao). While a terminal's station could not write its trace
// (`semRastro`: each terminal's windows, start and end in pairs) a release's
// line may be missing: a passage then takes no release older than one a
// passage seen before it took (a terminal's releases open its door in their
// order), but for those of that one's second; at a turnstile, none when
// that latest release of an earlier second is taken already.
[[nodiscard]] ConferenciaPassagens ConferirPassagens(const QList<Passagem> &vistas,
    const QList<LiberacaoIdentificada> &liberacoes, const std::set<QString> &comLinha,
    const std::set<QString> &semConfirmacao, qint64 janelaMs,
    const std::map<int, QList<QDateTime>> &semRastro = {}, const std::set<int> &catracas = {});

// A passage seen and no stored row answers it, with the release that
// explains it: an index into the releases not acknowledged, or -1 (lost).
struct PassagemNaoGravada
{
    Passagem passagem;
    qsizetype semConfirmacao = -1;
};

// The passages seen that no stored row answers, each in one class: carried
// out with its acknowledgement lost, when a release of `liberacoes` is for
// it; else lost. A release is for the passage seen at its terminal (stored
// or not) that names its person among the cards taken before it, whose door
// opened from folgaRelogioMs before its decision's second to folgaRelogioMs
// after the end of the second it was given up in (the trace tells seconds;
// the terminal's clock is set from the station's), the nearest to the
// moment its door would open; each release is for one passage and each
// passage has one release. Rows answer passages as in PassagensNaoGravadas,
// the passages of releases first, each looking for a row of its release's
// person only, stored no earlier than its card can have been read (three
// minutes before its decision; an older row of that person is an earlier
// passage's): a passage stored anyway is no passage of this list, and no
// row of that person goes to another passage before it.
[[nodiscard]] QList<PassagemNaoGravada> PassagensNaoGravadasClassificadas(
    const QList<Passagem> &vistas, const QList<Passagem> &gravadas,
    const QList<LiberacaoNaoConfirmada> &liberacoes, qint64 folgaMs, qint64 folgaAntesMs,
    qint64 folgaRelogioMs = 2000);

// A card the run presented: at a terminal, its digits, when, and what the
// run knew of that moment (the line fault on at that terminal, no monitor).
struct CartaoApresentado
{
    int terminal = 0;
    QString cartao;
    QDateTime quando;
    QString nota;
};

// A card the database shows as decided (its allowed or refused event) at a
// terminal, with the moment of its decision (its event's; invalid: not
// known), which follows the station's read of the card within a second.
struct CartaoDecidido
{
    int terminal = 0;
    QString cartao;
    QDateTime quando;
};

// The card a decision's stored text names: a person's ("Pessoa N", who
// holds card primeiroCartao + N), also behind a refusal's reason ("Tempo do
// cartão esgotado - Pessoa N"), or the card nobody holds ("Cartão: N");
// empty for a text that names neither (a refusal before its card was
// identified: its card is the one the terminal's card-read event names).
[[nodiscard]] QString CartaoDaDecisao(const QString &texto, qint64 primeiroCartao);

// A decision event as stored: allowed or refused, its text and moment.
struct DecisaoGuardada
{
    int terminal = 0;
    bool liberada = false;
    QString texto;
    QDateTime quando;
};

// The second words of cards allowed and then refused at their release for
// want of time, by terminal: each allowed decision pairs with at most one
// refusal at the same terminal within `janelaMs` after it (to the second)
// whose text is one of `razoesDeTempo` followed by " - " and the allowed
// decision's own text. Such a card was decided once and told twice.
[[nodiscard]] std::map<int, qint64> SegundasPalavras(
    const QList<DecisaoGuardada> &decisoes, const QStringList &razoesDeTempo, qint64 janelaMs);

// The cards presented that no decision answers: a decision answers a card
// of the same digits at the same terminal and one only: of those presented
// up to its read (the end of its decision's second), the one nearest before
// it, else the earliest presented. A card presented again after one that
// waited unread (in its terminal or in a killed monitor's queue) is the one
// a decision soon after it answers. Decisions of no known moment answer the
// earliest presented, after the others.
[[nodiscard]] QList<CartaoApresentado> CartoesSemDecisao(
    const QList<CartaoApresentado> &apresentados, const QList<CartaoDecidido> &decididos);

// The lines of the automatic export's file by terminal: the fixed line of 39
// characters, a space before its last three, the terminal's number (a line
// cut short, run into another or of another layout counts for none).
[[nodiscard]] std::map<int, qint64> LinhasExportadas(const QByteArray &arquivo);

// The moments a station's trace shows it reading a card at each terminal
// (it took the card to decide it: "Passou cartão no leitor ..."), to the
// second, from `rastro`, its traces of every start.
[[nodiscard]] std::map<int, QList<QDateTime>> LeiturasDoRastro(const QByteArray &rastro);

// The reads a monitor had taken and not decided when its station ended, at
// each terminal. A monitor takes each card its terminal reports and decides
// them one at a time, in order, each door one person per granted or refused
// message: a door that gets cards faster than that, or whose link was down
// a while, has a queue in the monitor's memory, and a kill ends the queue.
// So these count: every card presented with a monitor within janelaMs
// before its station ended (decided or not: an upper bound), and, when the
// station's trace shows it reading a card at that terminal within janelaMs
// before it ended (`leituras`, LeiturasDoRastro: it was working through the
// terminal's cards, not held), the cards presented earlier that no decision
// answers, back to the last one decided there, however the door fared. A
// terminal its station read nothing at in its last janelaMs keeps only the
// first kind: cards it held longer count as lost. `apresentados` in the
// order presented; `finais` the ends of each terminal's station; a card
// whose nota holds "no monitor" counts in neither.
[[nodiscard]] std::map<int, qint64> FilaNaMorte(const QList<CartaoApresentado> &apresentados,
    const QList<CartaoDecidido> &decididos, const std::map<int, QList<QDateTime>> &finais,
    const std::map<int, QList<QDateTime>> &leituras, qint64 janelaMs);

// A release to a door open already: from a station's trace, the release
// whose passage it stored at once ("door D open already: the passage of
// [NAME] is stored at its release", to the second, after the release went
// out), with the person's card (the caller's reading of the name); from a
// simulator's passages log, a release whose door stood open when it would
// have opened (its moment on the terminal's clock, the cards it may have
// been for, newest first).
struct LiberacaoPortaAberta
{
    QDateTime quando;
    int terminal = 0;
    QStringList cartoes; // the trace's: its person's card, one
    QString nome; // the trace's: the person the row is for
};
[[nodiscard]] QList<LiberacaoPortaAberta> LiberacoesPortaAbertaDoRastro(const QByteArray &rastro);

// The rows stored by rule at each terminal, beyond the passages its
// terminal saw: a release its station stored at once for a door open
// already (`doRastro`) whose door the terminal saw stand open when it would
// have opened (`vistas`). The two tell of one release when at the same
// terminal the terminal's names the station's card and is from
// antesMs before the station's line to folgaMs after the end of its second
// (the station writes the line once the release's message time ran, after
// the release went out); each pairs once, the terminal's nearest to the
// line. A release the station stored at once whose door had closed opens it
// again and is a passage seen; one the terminal saw stand open that the
// station took for closed waits for an opening, and stores nothing. A line
// whose release the station later read its door open for (`abertasDepois`,
// the same card from antesMs before the line to the end of its second) is
// such a passage, and pairs with nothing: under a backlog the terminal's
// word for the next release, which found that door open, would otherwise be
// taken for it.
[[nodiscard]] std::map<int, qint64> PassagensPorRegra(const QList<LiberacaoPortaAberta> &doRastro,
    const QList<LiberacaoPortaAberta> &vistas, qint64 antesMs, qint64 folgaMs,
    const QList<LiberacaoPortaAberta> &abertasDepois = {});

// The releases a station later read its door open for, by their card (the
// lines of LinhasRastro::AberturaReaberta and AberturaDaPassagem): the
// release's moment, its terminal, its card.
[[nodiscard]] QList<LiberacaoPortaAberta> PortasAbertasDepoisDoRastro(const QByteArray &rastro);

// The full-disk episodes (`disco`: pairs of moments, from and to; a last
// one without its end still runs at `agora`) that overlap a station's
// file-size limit (from `inicioLimite` to `fimLimite`, invalid: still on at
// `agora`; `inicioLimite` invalid: there was none). The limit stops the
// station's output too, so its word on such an episode may be lost to it.
[[nodiscard]] qint64 EpisodiosSobLimite(const QList<QDateTime> &disco,
    const QDateTime &inicioLimite, const QDateTime &fimLimite, const QDateTime &agora);

// A start's word, in its station's trace, on the card reads the terminal
// had kept from before it, too old to be decided: when (to the second), at
// which terminal, how many.
struct LeiturasAntigas
{
    QDateTime quando;
    int terminal = 0;
    qint64 quantas = 0;
    // The earliest card the word may be about (none: any before it).
    QDateTime desde = {};
    // The terminal's stamp of the one read the word names (none: the word
    // counts reads, the newest before it).
    QDateTime carimbo = {};
};
[[nodiscard]] QList<LeiturasAntigas> LeiturasAntigasDoRastro(const QByteArray &rastro);
// A running monitor's word, in the same shape, on the card reads a terminal
// kept while its link was down (or it was silent), too old once it answered
// again: "N card reads the terminal kept while its link was down were older
// than S s: not decided". Like a start's, it excuses a card only within a
// line fault's reach (LeiturasAntigasDeInicios).
[[nodiscard]] QList<LeiturasAntigas> LeiturasAntigasNaQuedaDoRastro(const QByteArray &rastro);
// The words of starts alone: a monitor says the same of the reads a terminal
// kept while its link was down, and a card presented as the link returns is
// a card its monitor, running all along, must answer. A word counts as a
// start's when it comes within janelaMs after a start of the station of its
// terminal (`inicios`, by terminal).
[[nodiscard]] QList<LeiturasAntigas> LeiturasAntigasDeInicios(const QList<LeiturasAntigas> &todas,
    const std::map<int, QList<QDateTime>> &inicios, qint64 janelaMs);
// A terminal's link the run dropped, or a terminal it made silent
// (`inicio`), and let come back (`volta`; invalid: not yet): either way the
// terminal keeps what it reads meanwhile and hands it over at the return.
struct QuedaLigacao
{
    int terminal = 0;
    QDateTime inicio, volta;
};
// The word a running monitor says of the reads its terminal kept while its
// link was down (LeiturasAntigasNaQuedaDoRastro) is missing when the link
// came back while the station's trace could not grow (`semRastro`: pairs
// of moments, from and to). The system's rule stands in for it, in the same
// shape: at the return, the cards presented at that terminal during the
// drop that no decision answers, the only reads a terminal keeps through
// it. A return the trace could record is left to the trace's own word.
// A monitor held on a card when the link dropped (the one thread waiting on
// a locked database answers no ticket) had not taken the cards presented
// after it either: when the newest card presented at that terminal before
// the drop that a decision answers (of `apresentados`, `decididos`) was
// decided only at or after the return, the cards presented after it count
// as kept too.
[[nodiscard]] QList<LeiturasAntigas> LeiturasNaQuedaSemRastro(const QList<QuedaLigacao> &quedas,
    const QList<QDateTime> &semRastro, const QList<CartaoApresentado> &semDecisao,
    const QList<CartaoApresentado> &apresentados = {}, const QList<CartaoDecidido> &decididos = {});
// A running monitor's word on a read the terminal kept while it was not
// served, judged as its release would go out and found to be of the person
// that terminal let through since it was made ("... is of the person
// released N ms ago: not released again"): a word of one read, named by its
// stamp. Its person passed: it is no card lost, at any time.
[[nodiscard]] QList<LeiturasAntigas> LeiturasNaoLiberadasDoRastro(const QByteArray &rastro);
// A read taken while its terminal was served that waited in the monitor's
// queue past a person's 5 s ("the card read at S (terminal) waited N ms
// after the monitor took it, more than 5 s: not decided"): a word of one
// read, named (carimbo) by when the monitor took it, on the computer's
// clock. Its person was refused and asked on the display
// to present the card again: no card lost, at any time.
[[nodiscard]] QList<LeiturasAntigas> LeiturasPassadasDoPrazoDoRastro(const QByteArray &rastro);
// A read whose person was asked to present the card again: the monitor
// took it while it served the terminal and it then waited past a person's
// 5 s, so it was not decided, and the terminal's display said the system's
// refusal (" Acesso Negado " / " Passe o cartao "). The terminal's word
// (its simulator's display log) holds whatever its station could write;
// the station's trace says it too where the trace could grow
// (LeiturasPassadasDoPrazoDoRastro).
struct PedidoDeNovo
{
    QDateTime quando; // the display's moment, else the trace line's (its second)
    int terminal = 0;
    // The display's: the cards the monitor had taken from that terminal
    // before it, newest first, each with when (the simulator's clock).
    // Empty: the trace's word alone.
    QList<std::pair<QString, QDateTime>> tomados = {};
    // The trace's: when the monitor took the read (the line's moment less
    // its wait, to the second). Invalid: the display's word alone.
    QDateTime carimbo = {};
};
// The refusals to present again a simulator's display log tells (its lines
// "REAL TERMINAL card DIGITS" for each card the monitor took, "REAL TERMINAL
// display LINE1|LINE2" for each message shown): each message whose two lines
// are linha1 and linha2 (the blanks around each aside), with the cards taken
// at its terminal before it, the kTomadosNoVisor newest.
inline constexpr qsizetype kTomadosNoVisor = 64;
[[nodiscard]] QList<PedidoDeNovo> PedidosDeNovoDoVisor(
    const QByteArray &registro, const QString &linha1, const QString &linha2);
// One word for each refusal, from both witnesses: a trace's word
// (LeiturasPassadasDoPrazoDoRastro) and a display at its terminal from the
// line's second to kFolgaVisorMs after its end are one refusal (the
// display's cards with the trace's stamp), each pairing once, the nearest;
// a display or a trace's word that pairs with nothing stands alone (a
// trace that could not grow; a display lost on the line).
inline constexpr qint64 kFolgaVisorMs = 3000;
// A display's refusal names no card the monitor took longer ago than this.
inline constexpr qint64 kEsperaMaisLongaNaFilaMs = 30000;
[[nodiscard]] QList<PedidoDeNovo> JuntarPedidosDeNovo(
    const QList<PedidoDeNovo> &doVisor, const QList<LeiturasAntigas> &doRastro);

// The words of `palavras` (of one station's trace, in any order) that
// drop one kept read as too old and follow, at the same terminal, a kept
// read put back behind a card read since ("... waits behind a card read
// since"): the first such word after each such line is about that read, and
// takes its stamp. The rest as they are.
[[nodiscard]] QList<LeiturasAntigas> NomearAdiadas(
    QList<LeiturasAntigas> palavras, const QByteArray &rastro);
// An end's word, in the same shape, on the card reads its monitor had taken
// from a terminal and left undecided: "N card reads taken from the terminal
// were not decided". A monitor killed says nothing.
[[nodiscard]] QList<LeiturasAntigas> LeiturasNaoDecididasNoFimDoRastro(const QByteArray &rastro);

// The cards presented at one terminal that no decision answers, by class.
struct ClassesSemDecisao
{
    qint64 semMonitor = 0; // presented with no monitor
    qint64 antigas = 0; // left in the terminal, too old at a start
    qint64 fila = 0; // read queued when its station ended
    qint64 outras = 0; // any other
    QList<CartaoApresentado> naFila = {}; // the cards read queued when their station ended
    QList<CartaoApresentado> semClasse = {}; // the cards of no class above (any other)
    qint64 pedidos = 0; // asked on the display to present it again (PedidoDeNovo)
    qint64 pedidosSoNoVisor = 0; // of them, told by the display alone
};

// Each card presented that no decision answers (CartoesSemDecisao), in one
// class only, the first that holds:
// 1. presented with no monitor (its nota says so);
// 2. left in the terminal, too old at a start: each start (`antigas`, in
//    any order) dropped as many card reads as it says; they are the newest
//    cards presented at that terminal before that start (its second) that
//    no decision answers and no earlier start took. A terminal keeps the
//    reads its monitor has not taken, in order, so the ones it hands to the
//    next start are the last presented; those presented with no monitor
//    take their place among them and stay in 1. A word that names its read
//    by its stamp (`carimbo`) takes the card presented nearest that stamp
//    instead, on a clock that may lag up to a minute;
// 3. asked on its terminal's display to present it again (`pedidos`, in any
//    order, of JuntarPedidosDeNovo): each refusal takes one card, in the
//    order said with the words of 2. A display's takes, of the cards it
//    names that the monitor took at least 5 s before it (less a second for
//    the way back over the line), at most kEsperaMaisLongaNaFilaMs before it,
//    and after its station's last end before it (`finais`: a monitor's
//    queue ends with it), that no decision answers
//    and no earlier word took, the one the trace's stamp is nearest (within
//    2 s) when the trace said it too, else the oldest: the monitor works
//    through a terminal's reads in order, and a read older than the one
//    refused was answered before it. Each as the card presented at that
//    terminal nearest before the monitor took it. A trace's word alone (or
//    one whose display named no such card) takes the card presented
//    nearest its stamp, as 2. A refusal that finds no such card takes none:
//    no card counts as answered that its terminal was not told of;
// 4. read queued when its station ended: among the cards FilaNaMorte
//    counts, with the reads of the stations' traces (`leiturasDoRastro`),
//    and those an end said it left undecided (`noFim`): as many as it says,
//    the newest presented at that terminal before it that no decision
//    answers and no earlier word of a station took;
// 5. any other.
// The terminal's own word comes before the ledger's reckoning of a
// monitor's queue: a card the start found still in the terminal was never
// in the killed monitor's memory.
[[nodiscard]] std::map<int, ClassesSemDecisao> ClassificarSemDecisao(
    const QList<CartaoApresentado> &apresentados, const QList<CartaoDecidido> &decididos,
    const std::map<int, QList<QDateTime>> &finais,
    const std::map<int, QList<QDateTime>> &leiturasDoRastro, const QList<LeiturasAntigas> &antigas,
    qint64 janelaMs, const QList<LeiturasAntigas> &noFim = {},
    const QList<PedidoDeNovo> &pedidos = {});

// The records (passages "k":"B", events "k":"E") a station's journal, one
// JSON object a line, still holds for the database: those written and not
// marked done after ("ok" with their number "n").
[[nodiscard]] qint64 RegistrosPendentes(const QByteArray &diario);

} // namespace BalancoSoak
