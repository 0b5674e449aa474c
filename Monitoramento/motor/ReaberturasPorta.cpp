#include "motor/ReaberturasPorta.h"

#include <algorithm>

namespace {

// A terminal stamps to the second, cutting the rest.
constexpr qint64 kSegundoMs = 1000;

} // namespace

void ReaberturasPorta::Guardar(const Liberacao &liberacao, const QDateTime &cartaoTerminal,
    quint64 acertos, const QDateTime &liberacaoTerminal)
{
    m_guardadas.push_back({ liberacao, acertos, cartaoTerminal, {}, liberacaoTerminal });
    if (m_guardadas.size() > Maximo)
        m_guardadas.erase(m_guardadas.begin());
}

void ReaberturasPorta::NotarFechamento(
    quint8 numZarvo, quint8 porta, const QDateTime &momentoTerminal, quint64 acertos)
{
    // The earliest by its stamp: a closing is noted as soon as it is heard
    // and again when it is read, and one heard before the release was kept
    // is read after later ones were heard.
    for (Guardada &g : m_guardadas)
        if (g.liberacao.numZarvo == numZarvo && g.liberacao.porta == porta && g.acertos == acertos
            && (!g.fechamento.isValid() || momentoTerminal < g.fechamento))
            g.fechamento = momentoTerminal;
}

std::optional<ReaberturasPorta::Liberacao> ReaberturasPorta::Tomar(
    quint8 numZarvo, quint8 porta, const QDateTime &aberturaTerminal, quint64 acertos)
{
    // The oldest first: a terminal reports its door's openings in order,
    // and under a backlog several releases may each be waiting for theirs.
    for (auto it = m_guardadas.begin(); it != m_guardadas.end(); ++it) {
        const Liberacao &l = it->liberacao;
        if (l.numZarvo != numZarvo || l.porta != porta || it->acertos != acertos
            || !Cobre(l, it->cartao, it->fechamento, aberturaTerminal, it->liberacaoTerminal))
            continue;
        const Liberacao tomada = l;
        m_guardadas.erase(it);
        return tomada;
    }
    return std::nullopt;
}

void ReaberturasPorta::EsquecerUltima(quint8 numZarvo, quint8 porta)
{
    for (auto it = m_guardadas.rbegin(); it != m_guardadas.rend(); ++it)
        if (it->liberacao.numZarvo == numZarvo && it->liberacao.porta == porta) {
            m_guardadas.erase(std::next(it).base());
            return;
        }
}

bool ReaberturasPorta::Cobre(const Liberacao &liberacao, const QDateTime &cartaoTerminal,
    const QDateTime &fechamentoTerminal, const QDateTime &aberturaTerminal,
    const QDateTime &liberacaoTerminal)
{
    if (!liberacao.momento.isValid() || !cartaoTerminal.isValid() || !fechamentoTerminal.isValid()
        || !aberturaTerminal.isValid())
        return false;
    // The door closed, then opened; the card came before the opening.
    if (fechamentoTerminal > aberturaTerminal || cartaoTerminal > aberturaTerminal)
        return false;
    // The stamp of the card is at most its reading at the terminal less the
    // clock's lag, and that reading came before the release: the lag is at
    // most the release's moment less the card's stamp.
    const qint64 atraso
        = std::min(liberacao.atrasoRelogioMs, cartaoTerminal.msecsTo(liberacao.momento));
    // The latest the door can have opened, against the release's moment.
    const qint64 ate = liberacao.momento.msecsTo(aberturaTerminal) + kSegundoMs + atraso;
    if (ate <= liberacao.janelaMs)
        return true;
    // The release's moment on the terminal's own clock, from this run's
    // setting of it: a card that waited in the terminal's backlog no longer
    // widens the doubt.
    return liberacaoTerminal.isValid()
        && liberacaoTerminal.msecsTo(aberturaTerminal) + kSegundoMs <= liberacao.janelaMs;
}

bool ReaberturasPorta::AntesDaLiberacao(const QDateTime &aberturaTerminal, quint64 acertosAbertura,
    const QDateTime &cartaoTerminal, const QDateTime &liberacaoTerminal, quint64 acertosLiberacao,
    const QDateTime &aberturaMonitor, const QDateTime &liberacaoMonitor,
    std::optional<qint64> ouvida, std::optional<qint64> liberacaoTick)
{
    if (ouvida && liberacaoTick && *ouvida < *liberacaoTick)
        return true;
    if (aberturaMonitor.isValid() && liberacaoMonitor.isValid())
        return aberturaMonitor < liberacaoMonitor;
    if (!aberturaTerminal.isValid() || acertosAbertura != acertosLiberacao)
        return false;
    // Stamps are cut to the second: only an earlier second is surely before.
    if (cartaoTerminal.isValid()
        && aberturaTerminal.toSecsSinceEpoch() < cartaoTerminal.toSecsSinceEpoch())
        return true;
    return liberacaoTerminal.isValid()
        && liberacaoTerminal.msecsTo(aberturaTerminal) + kSegundoMs <= 0;
}
