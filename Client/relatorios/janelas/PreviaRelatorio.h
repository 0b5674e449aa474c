#pragma once

#include "VistaPaginas.h"

#include <Relatorio.h>
#include <SequenciaRelatorio.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPrinter>

#include <functional>
#include <memory>

class QLabel;
class QToolBar;

// The preview of a report run: one page at a time with page navigation,
// zoom, printing and an export to a PDF file. It shows the pages the run
// laid out (never the rows again), so several previews, even of one
// command, stay as they were made. It opens at the run's first page, while
// the rest are still being laid out ("Página: 1/40…"), and knows the count
// when the run ends; pages past the first few wait in the run's temporary
// file and are read back as the operator moves, so a preview of any size
// takes about the memory of a few pages. Printing and the PDF export read
// the pages back one by one. Not modal; it deletes itself when closed.
class PreviaRelatorio : public QDialog
{
    Q_OBJECT

public:
    // emAndamento: the run is still laying out its pages (see Acompanhar
    // and Concluir); otherwise documento holds them all.
    PreviaRelatorio(
        platform::relatorio::DocumentoRelatorio documento, QWidget *dono, bool emAndamento = false);

    const platform::relatorio::DocumentoRelatorio &Documento() const { return m_documento; }
    // Whether the run has ended (the page count is the run's).
    bool Concluida() const { return m_concluida; }
    // More pages laid out by the run it shows.
    void Acompanhar();
    // The run ended: its pages, all of them, and its row count.
    void Concluir(platform::relatorio::DocumentoRelatorio documento);

    // Writes the pages into a PDF file; false with the reason.
    bool ExportarPdf(const QString &arquivo, QString *erro = nullptr) const;
    // Prints the pages (the range the printer has, or all) on the printer
    // chosen; nothing when none is.
    void Imprimir();
    // Asks which printer; the system's print dialog unless a test sets it.
    std::function<bool(QPrinter &)> EscolherImpressora;
    QPrinter *printer() { return &m_impressora; }

    void Primeira();
    void Anterior();
    void Proxima();
    void Ultima();
    void AumentarZoom();
    void DiminuirZoom();

    // The tool that asks for a file and exports.
    QAction *AcaoExportar() const { return m_exportar; }
    // The page shown, its zoom and the pages, as the operator sees them.
    VistaPaginas *Visualizacao() const { return m_vista; }
    // "Página: 3/40".
    QString TextoPagina() const;

private:
    // Opens at a size where the page can be read, on its owner's screen.
    void AbrirLegivel();
    void exportar();
    void mostrarControles();
    void imprimirEm(QPrinter &impressora);

    platform::relatorio::DocumentoRelatorio m_documento;
    bool m_concluida = false;
    QPrinter m_impressora;
    VistaPaginas *m_vista = nullptr;
    QToolBar *m_ferramentas = nullptr;
    QLabel *m_pagina = nullptr;
    QAction *m_primeira = nullptr;
    QAction *m_anterior = nullptr;
    QAction *m_proxima = nullptr;
    QAction *m_ultima = nullptr;
    QAction *m_imprimir = nullptr;
    QAction *m_exportar = nullptr;
};

// The run sequence's screen: the hourglass as the application's pointer, and
// the previews as windows of the owner (the main window), which closes them
// when it closes. A run's preview opens at its first page, in front of the
// dialog that runs it, and follows the rest as they are laid out; meanwhile
// the operator's input goes to that preview alone: he moves through the
// pages laid out, and closing it (its close button, Escape) stops the run.
// Every other window waits until the run ends (its connection is busy).
// Before the first page, while the server prepares the rows, the windows
// answer (they are drawn, the pointer is the hourglass) and take no input
// but a stop: Escape, or the close button of any of the program's windows,
// ends the run and leaves every window as it was, the dialog with its
// choices.
class ApresentacaoRelatorioQt : public IApresentacaoRelatorio
{
public:
    explicit ApresentacaoRelatorioQt(QWidget *dono);
    ~ApresentacaoRelatorioQt() override;

    void Ampulheta(bool ligada) override;
    void Mostrar(platform::relatorio::DocumentoRelatorio &&documento) override;
    bool Andamento(const platform::relatorio::DocumentoRelatorio &documento) override;
    bool Aguardar() override;
    void Abandonar() override;

    // The previews still open, oldest first.
    QList<PreviaRelatorio *> Previas() const;
    void FecharPrevias();

private:
    class SoEntradaDaPrevia;
    class ParadaNaEspera;
    // The run went on or ended: the preview becomes a window of the owner
    // again, and the input goes where it went.
    void terminarAndamento();

    QWidget *m_dono;
    QList<QPointer<PreviaRelatorio>> m_previas;
    // The preview of the run going on, once its first page is out.
    QPointer<PreviaRelatorio> m_emAndamento;
    bool m_acompanhando = false;
    // While a run goes on: the input to its preview alone.
    std::unique_ptr<QObject> m_soPrevia;
    QElapsedTimer m_ultimoAviso;
    QElapsedTimer m_ultimaEspera;
    int m_ampulhetas = 0;
};
