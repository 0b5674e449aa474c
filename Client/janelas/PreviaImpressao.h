#pragma once

#include <Relatorio.h>

#include <QPrintPreviewDialog>

class QPrintPreviewWidget;

// A few pages kept whole (a visitor's badge) in Qt's print preview, without
// Qt's own tools (its print and page setup would show Qt's file chooser):
// the window that shows the pages places its own tools, the export to a PDF
// file (AcaoExportar) among them, and prints through EscolhaImpressora. Qt's
// preview records every page it shows, so a report's run, of any size, goes
// to PreviaRelatorio instead. Not modal; it deletes itself when closed.
class PreviaImpressao : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    PreviaImpressao(platform::relatorio::DocumentoRelatorio documento, QWidget *dono);

    const platform::relatorio::DocumentoRelatorio &Documento() const { return m_documento; }
    // Writes the pages into a PDF file; false with the reason.
    bool ExportarPdf(const QString &arquivo, QString *erro = nullptr) const;
    // The tool that asks for a file (CFileDialog) and exports; the window
    // places it among its tools.
    QAction *AcaoExportar() const { return m_exportar; }

protected:
    // Shows other pages (a window made before its page was drawn): the
    // title, the paper and the preview follow them.
    void DefinirDocumento(platform::relatorio::DocumentoRelatorio documento);
    // The preview itself: its pages, zoom and printing.
    QPrintPreviewWidget *Visualizacao() const { return m_visualizacao; }
    // Opens at a size where the page can be read, on its owner's screen,
    // the page fitted to the preview's width.
    void AbrirLegivel();

private:
    void pintar(QPrinter *impressora);
    void exportar();

    platform::relatorio::DocumentoRelatorio m_documento;
    QAction *m_exportar = nullptr;
    QPrintPreviewWidget *m_visualizacao = nullptr;
};
