/*
 * Decides whether a release's export line still has to be written, and keeps the release open
 * until it is. LinhaExportada is asked first, AnotarExportacao notes the coming write, the append
 * itself happens outside this class, and ExportacaoEscrita reports it. A line that cannot be
 * written goes through Adiar and later ExportacaoFeita. Both sets live in memory for this run;
 * what must outlast it is marked in the journal that m_liberacoes returns.
 */
#include "motor/ExportacaoLiberacoes.h"

#include "motor/CExportaBilhete.h"

#include <QLoggingCategory>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcGravador)

ExportacaoLiberacoes::ExportacaoLiberacoes(std::function<DiarioLiberacoes &()> liberacoes)
    : m_liberacoes(std::move(liberacoes))
{ }

// The pointer leads into the journal's own container, so use it before anything that may settle
// the release.
const ExportacaoLiberacoes::Liberacao *ExportacaoLiberacoes::liberacaoDeNumero(qint64 numero)
{
    if (numero == 0)
        return nullptr;
    const auto &abertas = m_liberacoes().abertas();
    const auto l = abertas.find(numero);
    return l == abertas.end() ? nullptr : &l->second;
}

QString ExportacaoLiberacoes::chaveExportacao(const Liberacao &l)
{
    // A release numbered 42 without an identity gets the key "#42".
    return l.identidade.isEmpty() ? QStringLiteral("#%1").arg(l.numero) : l.identidade;
}

bool ExportacaoLiberacoes::LinhaExportada(qint64 numero)
{
    const Liberacao *l = liberacaoDeNumero(numero);
    if (!l)
        return false;
    // Asked before the file is, so a line already known costs no read and stays known even if the
    // file is taken away.
    if (m_exportadas.contains(chaveExportacao(*l)))
        return true;
    if (!l->exportacaoNotada())
        return false;
    const std::optional<bool> noArquivo = CExportaBilhete::LinhaNoArquivo(
        l->exportacaoArquivo, l->exportacaoPosicao, l->exportacaoLinha);
    if (!noArquivo) {
        // Taken away by whoever reads it, or shorter than it was: a line
        // written twice can be told, one never written cannot.
        qCWarning(lcGravador).noquote()
            << "the export line of the release" << l->numero << "of terminal" << l->numZarvo
            << "was noted at byte" << l->exportacaoPosicao << "of" << l->exportacaoArquivo
            << ", which no longer reaches there: it is written (again)";
        return false;
    }
    // The file reaches the noted byte but holds something else there: the note precedes the
    // append, so a run may have ended between the two.
    if (!*noArquivo)
        return false;
    qCInfo(lcGravador).noquote() << "the export line of the release" << l->numero << "of terminal"
                                 << l->numZarvo << "is in its file already: not written again";
    m_exportadas.insert(chaveExportacao(*l));
    return true;
}

bool ExportacaoLiberacoes::AnotarExportacao(
    qint64 numero, const QString &arquivo, qint64 posicao, const QByteArray &linha)
{
    // With no open release there is nothing to note on, and true lets the line be written without
    // a note.
    if (!liberacaoDeNumero(numero))
        return true;
    if (m_liberacoes().marcarExportacao(numero, arquivo, posicao, linha))
        return true;
    qCWarning(lcGravador).noquote()
        << "the export line of the release" << numero
        << "waits: the journal of releases does not take its note:" << m_liberacoes().erro();
    return false;
}

void ExportacaoLiberacoes::ExportacaoEscrita(qint64 numero)
{
    if (const Liberacao *l = liberacaoDeNumero(numero))
        m_exportadas.insert(chaveExportacao(*l));
}

bool ExportacaoLiberacoes::LiberacaoNoDiario(qint64 numero)
{
    DiarioLiberacoes &d = m_liberacoes();
    // The result is dropped because noArquivo below gives the answer for this one release.
    if (d.temPendentes())
        (void)d.escreverPendentes();
    return liberacaoDeNumero(numero) && d.noArquivo(numero);
}

// An invalid moment skips the note but still makes the release wait; ExportacaoAdiada passes one
// because the opening was noted earlier.
void ExportacaoLiberacoes::Adiar(qint64 numero, const QDateTime &momento)
{
    DiarioLiberacoes &d = m_liberacoes();
    const auto l = d.abertas().find(numero);
    // A settled release never joins m_adiadas, which ExportacaoAdiada detects by asking Adiada
    // afterwards.
    if (l == d.abertas().end())
        return;
    // The next start stores the passage of an open release at its noted
    // opening (or, without a sensor, at its card's moment): that is the
    // moment of the row just stored, so it finds the row and writes only
    // the line.
    if (!l->second.semAbertura() && momento.isValid()
        && !d.marcarAbertura(numero, momento, momento))
        qCWarning(lcGravador).noquote()
            << "the passage of the release" << numero
            << "is noted once the journal takes its line, refused now:" << d.erro();
    // Said for the first of a stretch only: on a busy site lines wait by
    // the hundred behind it.
    const bool primeira = m_adiadas.empty();
    m_adiadas.insert(numero);
    if (primeira)
        qCInfo(lcGravador).noquote()
            << "the passage of the release" << numero << "of terminal" << l->second.numZarvo
            << "is stored or kept at this station, its export line waits: "
               "the release stays open until the line is written (so do "
               "the releases whose lines wait behind it)";
}

void ExportacaoLiberacoes::ExportacaoFeita(qint64 numero)
{
    // A release that was not waiting is left untouched, so a repeated call settles nothing twice.
    if (m_adiadas.erase(numero) == 0)
        return;
    if (!m_liberacoes().concluirComPassagem(numero))
        qCWarning(lcGravador).noquote()
            << "the release" << numero
            << "is settled once its mark, refused now, is written:" << m_liberacoes().erro();
}

std::optional<ExportacaoLiberacoes::Liberacao> ExportacaoLiberacoes::RepeticaoAdiada(
    quint8 numZarvo, Liberacao::Tipo tipo, quint8 porta, const QDateTime &momento,
    const QDateTime &momentoTerminal) const
{
    // Two invalid QDateTime values compare equal, so without isValid an opening never noted would
    // match a missing moment.
    const auto mesmo = [](const QDateTime &a, const QDateTime &b) {
        return a.isValid() && a == b;
    };
    for (auto it = m_adiadas.rbegin(); it != m_adiadas.rend(); ++it) {
        // comoSera includes marks the journal's file has not taken yet, so an opening whose note
        // was refused is still recognised.
        const std::optional<Liberacao> aberta = m_liberacoes().comoSera(*it);
        if (!aberta)
            continue;
        const Liberacao &l = *aberta;
        // Only door against non-door is compared, so a Catraca report can match an Urna release;
        // porta 0 matches whatever door the release has.
        if (l.numZarvo != numZarvo
            || (tipo == Liberacao::Tipo::Porta) != (l.tipo == Liberacao::Tipo::Porta)
            || (porta != 0 && l.porta != porta))
            continue;
        for (const QDateTime &noticiada : { l.abertura, l.aberturaTerminal })
            if (mesmo(noticiada, momento) || mesmo(noticiada, momentoTerminal))
                return l;
    }
    return std::nullopt;
}
