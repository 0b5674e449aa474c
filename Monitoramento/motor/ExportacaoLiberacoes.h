#pragma once

#include "motor/DiarioLiberacoes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <set>

// The export line of each release's passage, told by the release's identity:
// which lines this run wrote or found written (none is written twice,
// whatever road comes to it again), which wait (the file did not take them:
// their release stays open until the line is written), and the lines found
// lost as the run ends. The release's own state, the line's note included,
// is the journal of releases'; this class reads and marks it there.
// GravadorRegistros owns it (GravadorRegistros::Exportacoes).
class ExportacaoLiberacoes
{
public:
    using Liberacao = DiarioLiberacoes::Liberacao;

    // liberacoes: the journal of releases, opened as it is first needed.
    explicit ExportacaoLiberacoes(std::function<DiarioLiberacoes &()> liberacoes);

    // The export line of the release's passage is written already: by this
    // run, or by one that noted it (AnotarExportacao) and whose line the
    // file holds where it was noted (a run killed after the line, a
    // settlement the journal refused). False for 0 (no release).
    bool LinhaExportada(qint64 numero);
    // The line is about to be appended to the file at that size: noted on
    // the release first. False when the journal refused the note: the line
    // is not written then, and waits.
    [[nodiscard]] bool AnotarExportacao(
        qint64 numero, const QString &arquivo, qint64 posicao, const QByteArray &linha);
    // The line of the release's passage is written, or is not to be: no
    // road writes it again in this run.
    void ExportacaoEscrita(qint64 numero);
    // The open release's own line is in the journal's file (the lines it
    // refused written first if it takes them now): a start after this run
    // knows it.
    bool LiberacaoNoDiario(qint64 numero);
    // The export lines the engine found lost at the end of the run: the run
    // ends as failed.
    void ContarExportacoesPerdidas(qint64 n) { m_exportacoesPerdidas += n; }
    qint64 ExportacoesPerdidas() const { return m_exportacoesPerdidas; }
    // The export lines still waiting at the end of the run whose releases
    // the journal holds (the next start writes them): the run ends as
    // failed too, each named.
    void ContarExportacoesEsperando(qint64 n) { m_exportacoesEsperando += n; }
    qint64 ExportacoesEsperando() const { return m_exportacoesEsperando; }

    // The release's passage is stored at that moment and its line waits:
    // the release stays open, no longer this run's to settle otherwise.
    void Adiar(qint64 numero, const QDateTime &momento);
    // The line of the passage of that release, left waiting, is written (or
    // is no longer to be): the release is settled.
    void ExportacaoFeita(qint64 numero);
    // The release's line was written on its first try after all: it waits
    // no longer (its settlement is the caller's).
    void Esquecer(qint64 numero) { m_adiadas.erase(numero); }
    bool Adiada(qint64 numero) const { return m_adiadas.contains(numero); }
    const std::set<qint64> &Adiadas() const { return m_adiadas; }
    // The release whose line waits whose noted opening this is: the
    // terminal reports it again.
    std::optional<Liberacao> RepeticaoAdiada(quint8 numZarvo, Liberacao::Tipo tipo, quint8 porta,
        const QDateTime &momento, const QDateTime &momentoTerminal) const;

private:
    // The open release (nullptr: settled, or none of this station).
    const Liberacao *liberacaoDeNumero(qint64 numero);
    // The key of a release's line among m_exportadas.
    static QString chaveExportacao(const Liberacao &l);

    std::function<DiarioLiberacoes &()> m_liberacoes;
    // The releases whose passage is stored and whose line waits.
    std::set<qint64> m_adiadas;
    // The releases (by identity) whose export line this run wrote or found
    // written.
    std::set<QString> m_exportadas;
    qint64 m_exportacoesPerdidas = 0;
    qint64 m_exportacoesEsperando = 0;
};
