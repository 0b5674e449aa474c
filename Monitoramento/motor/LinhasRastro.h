#pragma once

#include <QDateTime>
#include <QString>

// The words of the station's lines that are read outside the engine: the
// soak's ledger counts passages, releases and card reads by them. Each
// form is written here once: the engine writes its line through the
// function, the reader matches it with the pattern beside it, and a test
// of the reader feeds it lines the functions made. A rewording here then
// reaches both, and a pattern that no longer matches its own line fails
// that test.
//
// A trace line as the station writes it: "[dd/MM/yyyy HH:mm:ss] -> (Tag)
// (Zarvo: N) " and the text below; an output line of the journals has no
// tag. The patterns match the text only (no anchor): the reader puts its
// own head before them.
namespace LinhasRastro {

// --- an allowed access and its release's identity ---------------------------

// The end of the allowed access's line (its person, origin and destination
// before it): the identity its release takes, which its passage's row
// carries into LiberacoesGravadas ("release [ID]").
inline QString IdentidadeDaLiberacao(const QString &identidade)
{
    return QStringLiteral(" release [%1]").arg(identidade);
}
// Captures the identity (32 hex digits).
inline constexpr auto PadraoIdentidadeDaLiberacao = R"( release \[([0-9a-f]{32})\])";
inline constexpr auto MarcaAcessoLiberado = "ACESSO_LIB";

// --- a release to a door open already --------------------------------------

// Where the passage of a release to a door open already went: its row is
// written at the release, with no opening of its own.
enum class DestinoPassagem {
    Gravada, // stored in Bilhetes
    Guardada, // kept in the station's journal until the database takes it
    NaoGravada, // refused for good (log.txt has it)
};

inline QString PortaAbertaJa(qint32 porta, const QString &nome, DestinoPassagem destino)
{
    const char *onde = destino == DestinoPassagem::Gravada ? "is stored"
        : destino == DestinoPassagem::Guardada             ? "is kept at this station"
                                                           : "is not recorded";
    return QStringLiteral("door %1 open already: the passage of [%2] %3 at its release")
        .arg(porta)
        .arg(nome, QLatin1String(onde));
}
// Captures the person's name and where the passage went (the words of
// DestinoPassagem: "is stored", "is kept at this station", "is not recorded").
inline constexpr auto PadraoPortaAbertaJa
    = R"(door \d+ open already: the passage of \[([^\]]*)\] (is stored|is kept at this station|is not recorded) at its release)";
inline constexpr auto PassagemNaoGravada = "is not recorded";
// The cheap test before the pattern, for a trace of megabytes.
inline constexpr auto MarcaPortaAbertaJa = "open already";

// --- an opening (or turn) that a release explains ---------------------------

// A journaled release's passage: "the passage of card C released at T".
inline QString PassagemDaLiberacao(const QString &cartao, const QDateTime &liberacao)
{
    return QStringLiteral("the passage of card %1 released at %2")
        .arg(cartao, liberacao.toString(Qt::ISODateWithMs));
}
// A release sent while its door was taken for open: the door opened again
// for it ("the door opening again for card C released at T"); its passage
// was recorded at the release.
inline QString ReaberturaDaLiberacao(const QString &cartao, const QDateTime &liberacao)
{
    return QStringLiteral("the door opening again for card %1 released at %2, its passage "
                          "recorded at the release")
        .arg(cartao, liberacao.toString(Qt::ISODateWithMs));
}
// An opening that a journaled release explains: "the opening[ of door D] is
// the passage of card C released at T" (the door named where the line does
// not tell it otherwise; 0: not named).
inline QString AberturaDaPassagem(qint32 porta, const QString &cartao, const QDateTime &liberacao)
{
    const QString qual = porta != 0 ? QStringLiteral(" of door %1").arg(porta) : QString();
    return QStringLiteral("the opening%1 is ").arg(qual) + PassagemDaLiberacao(cartao, liberacao);
}
// An opening that a release kept while its door was taken for open
// explains, told by the terminal's stamp S: "the opening, stamped S[, before
// this release], is the door opening again for card C released at T, ...";
// "before this release" when it came before the release the door waits for.
inline QString AberturaReaberta(const QDateTime &carimbo, bool antesDaLiberacao,
    const QString &cartao, const QDateTime &liberacao)
{
    return QStringLiteral("the opening, stamped %1%2, is ")
               .arg(carimbo.toString(Qt::ISODate),
                   antesDaLiberacao ? QStringLiteral(", before this release") : QString())
        + ReaberturaDaLiberacao(cartao, liberacao);
}
// A turn that a journaled release explains: "the turn is the passage of card
// C released at T". A turn is no door's opening: the pattern below leaves it.
inline QString GiroDaPassagem(const QString &cartao, const QDateTime &liberacao)
{
    return QStringLiteral("the turn is ") + PassagemDaLiberacao(cartao, liberacao);
}
// Captures the card and the release's moment of a GiroDaPassagem line.
inline constexpr auto PadraoGiroDaLiberacao
    = R"(the turn is the passage of card (\d+) released at (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(?:\.\d+)?))";
inline constexpr auto MarcaGiroDaLiberacao = "the turn is ";
// An opening told as AberturaDaPassagem or AberturaReaberta: captures the
// card and the release's moment.
inline constexpr auto PadraoAberturaDaLiberacao
    = R"(the opening[^\]]* is (?:the door opening again for|the passage of) card (\d+) released at (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(?:\.\d+)?))";
inline constexpr auto MarcaAberturaDaLiberacao = "released at";

// --- card reads not decided ------------------------------------------------

// The word on the reads a terminal kept before this run served it (from
// before the start, or until it first reached a monitor that had run for
// a while), too old.
inline QString LeiturasAntigasNoInicio(qint64 quantas, qint64 limiteS)
{
    return QStringLiteral("%1 card reads the terminal kept while it was not served were older "
                          "than %2 s: not decided")
        .arg(quantas)
        .arg(limiteS);
}
// Captures how many; the words of earlier versions' traces too.
inline constexpr auto PadraoLeiturasAntigasNoInicio
    = R"((\d+) card reads the terminal kept (?:while it was not served|from before the start) were older than)";
inline constexpr auto MarcaLeiturasAntigasNoInicio = "kept while it was not served";

// The word on the reads a terminal kept while its link was down (the
// monitor running), too old once the link was back.
inline QString LeiturasAntigasNaQueda(qint64 quantas, qint64 limiteS)
{
    return QStringLiteral("%1 card reads the terminal kept while its link was down were older "
                          "than %2 s: not decided")
        .arg(quantas)
        .arg(limiteS);
}
// Captures how many.
inline constexpr auto PadraoLeiturasAntigasNaQueda
    = R"((\d+) card reads the terminal kept while its link was down were older than)";
inline constexpr auto MarcaLeiturasAntigasNaQueda = "kept while its link was down";

// A read the terminal kept while it was not served (its stamp S, on the
// terminal's clock), put back behind the first card read taken since: "the
// card read at S (terminal), kept while the terminal was not served, waits
// behind a card read since". It is decided, or dropped as too old, later.
inline QString GuardadaAdiada(const QDateTime &carimbo)
{
    return QStringLiteral("the card read at %1 (terminal), kept while the terminal was not "
                          "served, waits behind a card read since")
        .arg(carimbo.toString(Qt::ISODate));
}
// Captures the stamp (to the second).
inline constexpr auto PadraoGuardadaAdiada
    = R"(the card read at (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)\S* \(terminal\), kept while the terminal was not served, waits behind a card read since)";
inline constexpr auto MarcaGuardadaAdiada = "waits behind a card read since";

// A read taken while its terminal was served that waited in the monitor's
// queue past its time: "the card read at S (terminal) waited N ms after the
// monitor took it, more than L s: not decided". Its person was asked on the
// display to present the card again.
inline QString LeituraPassouDoPrazo(const QDateTime &carimbo, qint64 esperaMs, qint64 limiteS)
{
    return QStringLiteral("the card read at %1 (terminal) waited %2 ms after the monitor took it, "
                          "more than %3 s: not decided")
        .arg(carimbo.toString(Qt::ISODate))
        .arg(esperaMs)
        .arg(limiteS);
}
// Captures the stamp (to the second).
inline constexpr auto PadraoLeituraPassouDoPrazo
    = R"(the card read at (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)\S* \(terminal\) waited \d+ ms after the monitor took it, more than \d+ s: not decided)";
inline constexpr auto MarcaLeituraPassouDoPrazo = "ms after the monitor took it, more than";

// A kept read judged again as its release would go out, of the person the
// terminal let through since it was made: that release was the person's
// passage, and the read opens nothing: "the card read at S (terminal), kept
// while the terminal was not served, is of the person released N ms ago:
// not released again".
inline QString GuardadaNaoLiberada(const QDateTime &carimbo, qint64 liberadaHaMs)
{
    return QStringLiteral("the card read at %1 (terminal), kept while the terminal was not "
                          "served, is of the person released %2 ms ago: not released again")
        .arg(carimbo.toString(Qt::ISODate))
        .arg(liberadaHaMs);
}
// Captures the stamp (to the second).
inline constexpr auto PadraoGuardadaNaoLiberada
    = R"(the card read at (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)\S* \(terminal\), kept while the terminal was not served, is of the person released \d+ ms ago: not released again)";
inline constexpr auto MarcaGuardadaNaoLiberada = "not released again";

// An end's word on the reads its monitor took from a terminal and left.
inline QString LeiturasNaoDecididas(qint64 quantas)
{
    return QStringLiteral("%1 card reads taken from the terminal were not decided").arg(quantas);
}
// The same word when a load of the terminal's settings (its link given up,
// the operator's restart) ended its queue.
inline QString LeiturasNaoDecididasNaCarga(qint64 quantas)
{
    return LeiturasNaoDecididas(quantas)
        + QStringLiteral(": the terminal's settings were loaded again");
}
// Captures how many.
inline constexpr auto PadraoLeiturasNaoDecididas
    = R"((\d+) card reads taken from the terminal were not decided)";
inline constexpr auto MarcaLeiturasNaoDecididas = "were not decided";

// --- releases not acknowledged (the station's output) ----------------------

// What the terminal's library said of a release, in the words of the lines
// below.
inline constexpr auto RespostaConfirmada = "the terminal acknowledged it";
inline constexpr auto RespostaSemRespostaNoPrazo = "the terminal did not answer it in its time";
inline constexpr auto RespostaLigacaoPerdida
    = "the terminal's link was lost before any answer to it";
inline constexpr auto RespostaRecusada = "the terminal refused it";
inline constexpr auto RespostaNenhuma = "nothing was heard of it";

// "the release N of terminal T was not acknowledged: WHY"
inline QString LiberacaoNaoConfirmada(qint64 numero, qint32 terminal, const QString &porque)
{
    return QStringLiteral("the release %1 of terminal %2 was not acknowledged: %3")
        .arg(numero)
        .arg(terminal)
        .arg(porque);
}
// "the release N of terminal T (a door without a sensor) had no passage: WHY"
inline QString SemSensorSemPassagem(qint64 numero, qint32 terminal, const QString &porque)
{
    return QStringLiteral("the release %1 of terminal %2 (a door without a sensor) had no "
                          "passage: %3")
        .arg(numero)
        .arg(terminal)
        .arg(porque);
}
// Either of the two: captures the number, the terminal, which line
// ("was not acknowledged" or the other) and why.
inline constexpr auto PadraoLiberacaoSemResposta
    = R"(the release (\d+) of terminal (\d+) (was not acknowledged|\(a door without a sensor\) had no passage): (.+)$)";
inline constexpr auto InicioNaoConfirmada = "was not";
inline constexpr auto MarcaLiberacaoSemResposta = "the release ";

} // namespace LinhasRastro
