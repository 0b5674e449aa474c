#include "PreviaImpressao.h"

#include "AberturaPrevia.h"

#include <PintorPaginas.h>
#include <modInternacional.h>

#include <QAction>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include <algorithm>

using platform::relatorio::PintorPaginas;

PreviaImpressao::PreviaImpressao(platform::relatorio::DocumentoRelatorio documento, QWidget *dono)
    : QPrintPreviewDialog(dono, Qt::Window)
    , m_documento(std::move(documento))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(m_documento.titulo);
    // The pages carry their own margins.
    printer()->setFullPage(true);
    if (!m_documento.papel.isEmpty())
        PintorPaginas::prepararDispositivo(*printer(), m_documento.papel);
    m_visualizacao = findChild<QPrintPreviewWidget *>();
    connect(this, &QPrintPreviewDialog::paintRequested, this, &PreviaImpressao::pintar);
    // Qt's own tools do nothing and are not shown: its print opens Qt's
    // print dialog, whose "print to file" has a "…" that opens Qt's own file
    // chooser, or that chooser itself for a printer that prints into a PDF.
    // None is told apart by its name (a Qt that renames one cuts it all the
    // same): the window's own tools replace them all.
    for (QAction *acao : findChildren<QAction *>()) {
        QObject::disconnect(acao, &QAction::triggered, nullptr, nullptr);
        acao->setEnabled(false);
        acao->setVisible(false);
    }
    for (QToolBar *barra : findChildren<QToolBar *>())
        barra->setVisible(false);
    m_exportar = new QAction(QStringLiteral("PDF"), this);
    m_exportar->setObjectName(QStringLiteral("acaoExportarPdf"));
    m_exportar->setToolTip(modInternacional::CarregarTexto(3405) + QStringLiteral(" PDF"));
    connect(m_exportar, &QAction::triggered, this, &PreviaImpressao::exportar);
    AbrirLegivel();
}

void PreviaImpressao::AbrirLegivel()
{
    int ferramentas = 0;
    for (const QToolBar *barra : findChildren<QToolBar *>()) {
        if (!barra->isHidden())
            ferramentas = std::max(ferramentas, barra->sizeHint().width());
    }
    const QRect geometria = AberturaPrevia::Legivel(
        this, printer()->pageLayout().fullRect(QPageLayout::Point).size(), ferramentas);
    if (!geometria.isEmpty()) {
        resize(geometria.size());
        move(geometria.topLeft());
    }
    // The page fills the preview's width, and keeps filling it as the
    // window is resized, until the operator zooms.
    if (m_visualizacao)
        m_visualizacao->fitToWidth();
}

void PreviaImpressao::DefinirDocumento(platform::relatorio::DocumentoRelatorio documento)
{
    m_documento = std::move(documento);
    setWindowTitle(m_documento.titulo);
    PintorPaginas::prepararDispositivo(*printer(), m_documento.papel);
    if (m_visualizacao)
        m_visualizacao->updatePreview();
}

void PreviaImpressao::pintar(QPrinter *impressora)
{
    QPainter pintor(impressora);
    PintorPaginas pp;
    const int de = impressora->fromPage() > 0 ? impressora->fromPage() : 1;
    const int ate
        = impressora->toPage() > 0 ? impressora->toPage() : int(m_documento.paginas.size());
    bool primeira = true;
    for (int n = de; n <= ate && n <= m_documento.paginas.size(); ++n) {
        if (!primeira)
            impressora->newPage();
        primeira = false;
        pp.pintar(pintor, m_documento.paginas.at(n - 1));
    }
}

bool PreviaImpressao::ExportarPdf(const QString &arquivo, QString *erro) const
{
    return platform::relatorio::Relatorio::pdf(m_documento, arquivo, erro);
}

void PreviaImpressao::exportar()
{
    const QString arquivo
        = AberturaPrevia::PedirArquivoPdf(m_exportar->toolTip(), m_documento.titulo);
    if (arquivo.isEmpty())
        return;
    QString erro;
    if (!ExportarPdf(arquivo, &erro))
        QMessageBox::critical(this, modInternacional::CarregarTexto(1),
            modInternacional::CarregarTexto(3612) + u' ' + erro);
}
