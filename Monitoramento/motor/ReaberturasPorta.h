#pragma once

#include "motor/DiarioLiberacoes.h"

#include <QDateTime>

#include <optional>
#include <vector>

// The releases sent while their door was taken for open, whose passage went
// on record as they went out. On a polled line the door may have closed
// before the release, its closing not yet read; it then opens again for
// that release, and the opening is read seconds later, when the reading
// time no longer tells whether the release's window held it. Only the
// moments the terminal stamped can tell, and only against each other: the
// terminal's clock may run behind the computer's (by up to a minute when it
// is set to the minute).
//
// An opening is such a release's door opening again when, by the
// terminal's own stamps, the card the release answered was read no later
// than the opening, a closing of the door read after the release came no
// later than the opening, and the opening lies surely within the release's
// window: its stamped second, moved on by the most the terminal's clock can
// run behind, ends within it. The most it can run behind is the lesser of
// what its setting allows (DiarioLiberacoes) and the release's moment less
// the card's stamp (the card was read at the terminal before the release
// went out). Stamps from either side of a setting of the clock do not
// compare.
class ReaberturasPorta
{
public:
    using Liberacao = DiarioLiberacoes::Liberacao;

    // Keeps the release; cartaoTerminal: the moment the terminal stamped on
    // the card read the release answers; acertos: the number of the
    // terminal's clock settings so far; liberacaoTerminal: the earliest the
    // terminal's clock can have read as the release went out, known when
    // this run set that clock (CZarvo::RelogioTerminalNoMinimo), else invalid.
    void Guardar(const Liberacao &liberacao, const QDateTime &cartaoTerminal, quint64 acertos,
        const QDateTime &liberacaoTerminal = {});
    // The terminal reported the door closed, at that stamped moment (on the
    // clock as its acertos-th setting left it): the earliest closing heard
    // or read after each release of that door was kept here, on the same
    // setting.
    void NotarFechamento(
        quint8 numZarvo, quint8 porta, const QDateTime &momentoTerminal, quint64 acertos);
    // The kept release whose door this opening (the terminal's stamp) is
    // opening again, the oldest that fits; taken. Each release explains one
    // opening.
    [[nodiscard]] std::optional<Liberacao> Tomar(
        quint8 numZarvo, quint8 porta, const QDateTime &aberturaTerminal, quint64 acertos);
    // The door's last release opened it by another road (the reading time
    // showed it within its window): what is kept for it is spent.
    void EsquecerUltima(quint8 numZarvo, quint8 porta);

    // The verdict on one opening, from the stamps alone. With the release's
    // moment on the terminal's own clock (liberacaoTerminal, the earliest it
    // can have read) the window runs from there, whatever the card waited in
    // the terminal before the release.
    [[nodiscard]] static bool Cobre(const Liberacao &liberacao, const QDateTime &cartaoTerminal,
        const QDateTime &fechamentoTerminal, const QDateTime &aberturaTerminal,
        const QDateTime &liberacaoTerminal = {});
    // The opening surely came before a release went out, by the terminal's
    // stamps on the same setting of its clock: stamped in an earlier second
    // than the card the release answered, or its whole stamped second ends
    // no later than the earliest the clock can have read at the release
    // (liberacaoTerminal, when known). It is not that release's opening.
    // An opening whose read found the terminal's clock off took the
    // computer's time as it arrived (aberturaMonitor, else invalid): its
    // stamp is on a clock that did not keep its setting, and it is judged on
    // the computer's clock alone, before only when it arrived before the
    // release went out (liberacaoMonitor).
    // An opening the monitor heard before the release went out (ouvida and
    // liberacaoTick, on the monotonic tick of this run; known for what the
    // terminal pushed) came before it, whatever its stamps say.
    [[nodiscard]] static bool AntesDaLiberacao(const QDateTime &aberturaTerminal,
        quint64 acertosAbertura, const QDateTime &cartaoTerminal,
        const QDateTime &liberacaoTerminal, quint64 acertosLiberacao,
        const QDateTime &aberturaMonitor = {}, const QDateTime &liberacaoMonitor = {},
        std::optional<qint64> ouvida = {}, std::optional<qint64> liberacaoTick = {});

    static constexpr size_t Maximo = 64; // the last few only

private:
    struct Guardada
    {
        Liberacao liberacao;
        quint64 acertos = 0;
        QDateTime cartao;
        QDateTime fechamento; // invalid until a closing is read
        QDateTime liberacaoTerminal;
    };
    std::vector<Guardada> m_guardadas;
};
