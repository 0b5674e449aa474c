/*
 * Shows a finished report in Qt's own print preview dialog and adds export to PDF. The window owns
 * the document; Qt asks for pages through paintRequested, and pintar() draws them from that
 * document both for the preview and for a print. Replacing the document therefore means storing it
 * first and asking the preview to update afterwards. Export bypasses the printer and writes the
 * PDF straight from the document.
 */
#include "PreviaImpressao.h"

#include <PintorPaginas.h>
#include <modInternacional.h>
#include <shared/CFileDialog.h>

#include <QAction>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

#include <algorithm>

using platform::relatorio::PintorPaginas;

namespace {

// The narrowest preview that still shows its whole tool bar, and the room
// the tool bar and the frame take beside a page.
constexpr int kImpressaoLarguraMinima = 640;
constexpr int kImpressaoMargemFerramentas = 80;

} // namespace

PreviaImpressao::PreviaImpressao(platform::relatorio::DocumentoRelatorio documento, QWidget *dono)
    : QPrintPreviewDialog(dono, Qt::Window)
    , m_documento(std::move(documento))
{
    // The window frees itself when closed, so a pointer kept elsewhere must not outlive the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(m_documento.titulo);
    // The pages carry their own margins.
    printer()->setFullPage(true);
    if (!m_documento.papel.isEmpty())
        PintorPaginas::prepararDispositivo(*printer(), m_documento.papel);
    // Qt's preview widget is looked up among the dialog's children; later uses test it for null.
    m_visualizacao = findChild<QPrintPreviewWidget *>();
    connect(this, &QPrintPreviewDialog::paintRequested, this, &PreviaImpressao::pintar);
    m_exportar = new QAction(QStringLiteral("PDF"), this);
    m_exportar->setObjectName(QStringLiteral("acaoExportarPdf"));
    m_exportar->setToolTip(modInternacional::CarregarTexto(3405) + QStringLiteral(" PDF"));
    connect(m_exportar, &QAction::triggered, this, &PreviaImpressao::exportar);
    // Without a tool bar the action still belongs to the window, though no button shows it.
    if (auto *barra = findChild<QToolBar *>()) {
        barra->addSeparator();
        barra->addAction(m_exportar);
    } else {
        addAction(m_exportar);
    }
    AbrirLegivel();
}

void PreviaImpressao::AbrirLegivel()
{
    // Most of the screen's height, and the width a page needs at that
    // height (a landscape page gets more) or its whole tool bar, on the
    // screen of its owner.
    const QWidget *referencia = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *tela = referencia ? referencia->screen() : QGuiApplication::primaryScreen();
    if (tela) {
        const QRect livre = tela->availableGeometry();
        // The ratio comes from the printer's page, already prepared from the document's paper when
        // it has one. A page without height falls back to A4 portrait.
        const QSizeF papel = printer()->pageLayout().fullRect(QPageLayout::Point).size();
        const double proporcao
            = papel.height() > 0 ? papel.width() / papel.height() : 210.0 / 297.0;
        int minima = kImpressaoLarguraMinima;
        // isHidden() rather than isVisible(): the window is not shown yet, so no bar would count
        // as visible.
        for (const QToolBar *barra : findChildren<QToolBar *>()) {
            if (!barra->isHidden())
                minima = std::max(minima, barra->sizeHint().width() + kImpressaoMargemFerramentas);
        }
        // With 1920 x 1040 available and a 210:297 page, the height is 936 and the page 661 wide;
        // 661 + 80 = 741 beats the minimum of 640 and stays under the cap of 1728, unless a tool
        // bar needs more.
        const int altura = livre.height() * 9 / 10;
        const int largura = std::min(livre.width() * 9 / 10,
            std::max(minima, static_cast<int>(altura * proporcao) + kImpressaoMargemFerramentas));
        resize(largura, altura);
        move(livre.center() - QPoint(largura / 2, altura / 2));
    }
    // The page fills the preview's width, and keeps filling it as the
    // window is resized, until the operator zooms.
    if (auto *ajustar = findChild<QAction *>(QStringLiteral("fitWidthAction")))
        ajustar->trigger();
    else if (m_visualizacao)
        m_visualizacao->fitToWidth();
}

// updatePreview() makes Qt emit paintRequested again, so the new document must be in place before
// it.
void PreviaImpressao::DefinirDocumento(platform::relatorio::DocumentoRelatorio documento)
{
    m_documento = std::move(documento);
    setWindowTitle(m_documento.titulo);
    PintorPaginas::prepararDispositivo(*printer(), m_documento.papel);
    if (m_visualizacao)
        m_visualizacao->updatePreview();
}

// A page number of 0 means no limit was set. A range of 2 to 3 draws paginas.at(1) and at(2) with
// one newPage() between them; a last page past the end is cut by the loop, and an empty document
// draws nothing.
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
    CFileDialog dialogo;
    dialogo.DialogTitle(m_exportar->toolTip());
    dialogo.FileName(m_documento.titulo + QStringLiteral(".pdf"));
    dialogo.Filter(QStringLiteral("PDF|*.pdf"));
    dialogo.FilterIndex(1);
    if (!dialogo.ShowSave() || dialogo.FileName().isEmpty())
        return;
    QString arquivo = dialogo.FileName();
    // The test ignores case: "a.PDF" is kept, while "a" becomes "a.pdf".
    if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".pdf");
    QString erro;
    if (!ExportarPdf(arquivo, &erro))
        QMessageBox::critical(this, modInternacional::CarregarTexto(1),
            modInternacional::CarregarTexto(3612) + u' ' + erro);
}
