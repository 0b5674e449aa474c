#pragma once

#include <Relatorio.h>
#include <SequenciaRelatorio.h>

#include <QPointer>
#include <QPrintPreviewDialog>

class QPrintPreviewWidget;

// The preview of a report run: the print preview's page navigation, zoom,
// page setup and printing, and an export to a PDF file added to its tools.
// It shows the pages the run laid out (never the rows again), so several
// previews, even of one command, stay as they were made. Not modal; it
// deletes itself when closed.
class PreviaRelatorio : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    PreviaRelatorio(platform::relatorio::DocumentoRelatorio documento, QWidget *dono);

    const platform::relatorio::DocumentoRelatorio &Documento() const { return m_documento; }
    // Writes the pages into a PDF file; false with the reason.
    bool ExportarPdf(const QString &arquivo, QString *erro = nullptr) const;
    // The tool that asks for a file and exports.
    QAction *AcaoExportar() const { return m_exportar; }

protected:
    // Shows other pages (a window made before its page was drawn): the
    // title, the paper and the preview follow them.
    void DefinirDocumento(platform::relatorio::DocumentoRelatorio documento);
    // The preview itself: its pages, zoom and printing.
    QPrintPreviewWidget *Visualizacao() const { return m_visualizacao; }
    // Opens where a page can be read: most of the screen, the page fitting
    // the width. Again after the paper is set.
    void AbrirLegivel();

private:
    void pintar(QPrinter *impressora);
    void exportar();

    platform::relatorio::DocumentoRelatorio m_documento;
    QAction *m_exportar = nullptr;
    QPrintPreviewWidget *m_visualizacao = nullptr;
};

// The run sequence's screen: the hourglass as the application's pointer, and
// the previews as windows of the owner (the main window), which closes them
// when it closes.
class ApresentacaoRelatorioQt : public IApresentacaoRelatorio
{
public:
    explicit ApresentacaoRelatorioQt(QWidget *dono);
    ~ApresentacaoRelatorioQt() override;

    void Ampulheta(bool ligada) override;
    void Mostrar(platform::relatorio::DocumentoRelatorio &&documento) override;

    // The previews still open, oldest first.
    QList<PreviaRelatorio *> Previas() const;
    void FecharPrevias();

private:
    QWidget *m_dono;
    QList<QPointer<PreviaRelatorio>> m_previas;
    int m_ampulhetas = 0;
};
