#pragma once

#include "motor/CExportaBilhete.h"

#include <QString>
#include <QtGlobal>

#include <deque>
#include <optional>

// The automatic export's lines that wait, in the order their passages were
// stored: the export file did not take a line (its size limit reached, its
// disk full) or the database failed as the line was made (a lock, a lost
// connection). While one waits every later line waits behind it, so that
// the file keeps the passages' order; they are tried again while the run
// goes on, at most every IntervaloMs by the engine's clock.
//
// Memory holds the lines only for this run: each one's release stays open
// in the station's journal of releases until its line is written, and the
// next start writes the line of every release left so (a kill, a stop)
// whose own line the journal's file took; the others are lost with the run.
//
// The operator hears once that lines wait, and once that they are written.
class ExportacoesPendentes
{
public:
    static constexpr qint64 IntervaloMs = 2000;
    // The lines written in one go, so that a long backlog does not hold the
    // polling for long.
    static constexpr int Lote = 50;

    struct Pendente
    {
        qint64 liberacao = 0; // the release kept open for it; 0: none journaled
        CExportaBilhete::Passagem passagem;
    };

    bool Vazia() const { return m_fila.empty(); }
    qsizetype Tamanho() const { return qsizetype(m_fila.size()); }
    const Pendente &Primeira() const { return m_fila.front(); }
    // Joins the line behind the others.
    void Acrescentar(Pendente pendente);
    // The first line was written (or is not to be written any more).
    void TirarPrimeira();
    // The next try is due at once (the run ends: one last try).
    void Antecipar() { m_proxima = 0; }
    // Whether a try is due now.
    bool Devida(qint64 agora) const { return !m_fila.empty() && agora >= m_proxima; }
    // The first line was refused again (or, motivo: for the first time);
    // the next try waits IntervaloMs. The operator's words when this starts
    // a stretch of waiting lines, once.
    std::optional<QString> Recusada(qint64 agora, const QString &motivo);
    // The operator's words when the lines that waited are all written,
    // once per stretch.
    std::optional<QString> Alcancada();
    // The lines that wait, oldest first.
    const std::deque<Pendente> &Fila() const { return m_fila; }

private:
    std::deque<Pendente> m_fila;
    qint64 m_proxima = 0;
    bool m_anunciada = false;
    qint64 m_escritas = 0; // written since the stretch began
};
