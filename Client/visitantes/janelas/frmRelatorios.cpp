/*
 * Draws one visitor badge and shows it in a modal preview where it can be zoomed, paged, exported
 * and printed. ImprimeCartaoVisitante packs the data, DesenharCracha turns it into a document for
 * the base preview, and the window opens only if that worked. The page shown and the zoom live in
 * the preview widget, not here; the tools read them from it, change them and let Mostra_Controles
 * bring buttons and label into line. The preview widget may be absent, so code that uses it tests
 * for it first.
 */
#include "frmRelatorios.h"

#include "Ampulheta.h"
#include <EscolhaImpressora.h>
#include <GuardaDialogosArquivo.h>
#include <modGlobal.h>
#include <modInternacional.h>
#include <modInternacionalJanelas.h>

#include <QAction>
#include <QEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

Q_LOGGING_CATEGORY(lcCracha, "portaris.cli.cracha")

namespace {

// The zoom's steps and the range the preview draws well in, in percent.
constexpr int kPassoZoom = 10;
constexpr int kZoomMinimo = 10;
constexpr int kZoomMaximo = 500;
// The message box's stop icon with its OK button.
constexpr qint32 kCaixaErro = 16;

// A paper size in twips.
QSize twips(const QPageSize &tamanho)
{
    // A twip is 1/1440 inch and an inch is 25.4 mm. A4, 210 by 297 mm, becomes 11906 by 16838
    // after rounding to the nearest whole twip.
    const QSizeF mm = tamanho.size(QPageSize::Millimeter);
    return QSize(int(std::nearbyint(mm.width() * 1440.0 / 25.4)),
        int(std::nearbyint(mm.height() * 1440.0 / 25.4)));
}

} // namespace

frmRelatorios::frmRelatorios(const modConfig::Configuracao &config, QWidget *dono)
    : PreviaImpressao({}, dono)
    , m_config(config)
{
    setObjectName(QStringLiteral("frmRelatorios"));
    // A new window per badge, modal, owned by whoever made it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(true);
    // The tools come first: the translation needs their tags in place, and Mostra_Controles uses
    // the buttons and the label without testing them.
    criarFerramentas();
    modInternacional::TraduzirFormulario(*this);
    if (Visualizacao())
        connect(Visualizacao(), &QPrintPreviewWidget::previewChanged, this,
            &frmRelatorios::Mostra_Controles);
    // The window sees Page Up and Page Down before its controls do.
    installEventFilter(this);
    // This reaches the widgets that exist now, the new tool bar included; a child created later
    // would not pass its keys through eventFilter.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    Mostra_Controles();
}

void frmRelatorios::criarFerramentas()
{
    // The preview's own tool bar offers paper and page setup: the badge has
    // the settings' paper, so its tools replace that bar.
    auto *principal = findChild<QMainWindow *>();
    // Runs before mabToolbar is created, otherwise the badge's own bar would be hidden with the
    // rest.
    for (QToolBar *barra : findChildren<QToolBar *>())
        barra->setVisible(false);
    mabToolbar = new QToolBar(this);
    mabToolbar->setObjectName(QStringLiteral("mabToolbar"));
    mabToolbar->setMovable(false);
    mabToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes one tool and wires it to its action. A nonzero texto tags it for translation; with 0
    // the fixed caption stays, as for the zoom tools. The action may be a member function or a
    // lambda.
    const auto ferramenta = [&](const char *nome, qint32 texto, const QString &fixo, auto acao) {
        auto *a = mabToolbar->addAction(fixo);
        a->setObjectName(QString::fromLatin1(nome));
        if (texto)
            modInternacional::DefinirTag(*a, texto);
        connect(a, &QAction::triggered, this, acao);
        return a;
    };
    btnImprimir = ferramenta("btnImprimir", 3615, {}, &frmRelatorios::Imprimir);
    // A PDF of the badge, through the programs' own file dialog: the print
    // dialog offers printers only.
    mabToolbar->addAction(AcaoExportar());
    mabToolbar->addSeparator();
    btnZoomUp = ferramenta("btnZoomUp", 0, QStringLiteral("+ Zoom"), &frmRelatorios::ZoomUp);
    btnZoomDown = ferramenta("btnZoomDown", 0, QStringLiteral("- Zoom"), &frmRelatorios::ZoomDown);
    mabToolbar->addSeparator();
    btnPrimeiro = ferramenta("btnPrimeiro", 3616, {}, &frmRelatorios::Primeiro);
    btnAnterior = ferramenta("btnAnterior", 3617, {}, &frmRelatorios::Anterior);
    btnProximo = ferramenta("btnProximo", 3618, {}, &frmRelatorios::Proximo);
    btnUltimo = ferramenta("btnUltimo", 3619, {}, &frmRelatorios::Ultimo);
    mabToolbar->addSeparator();
    mabToolbar->addSeparator();
    btnSair = ferramenta("btnSair", 3625, {}, [this] { close(); });

    lblPagina = new QLabel(this);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    // The bar and the label go into the preview's inner main window when there is one, otherwise
    // to the top and bottom of the dialog's own column.
    if (principal) {
        principal->addToolBar(Qt::TopToolBarArea, mabToolbar);
        principal->statusBar()->addWidget(lblPagina);
    } else if (auto *coluna = qobject_cast<QVBoxLayout *>(layout())) {
        coluna->insertWidget(0, mabToolbar);
        coluna->addWidget(lblPagina);
    }
}

// Draws and loads the badge without opening the window, so a caller can use it without the modal
// loop. On failure the document already in the preview is left untouched.
bool frmRelatorios::DesenharCracha(const QString &titulo, const CrachaVisitante::Dados &dados)
{
    CrachaVisitante::Resultado r;
    {
        // The inner block ends the life of this object before an error message can appear.
        Ampulheta ampulheta;
        // The size passed is the whole sheet the printer is set to, margins included.
        r = CrachaVisitante(m_config).Desenhar(
            dados, titulo, twips(printer()->pageLayout().pageSize()));
    }
    if (!r.ok) {
        modGlobal::CaixaMensagem().Mostrar(
            PedidoMensagem { modInternacional::CarregarTexto(3612) + u' ' + r.erro, kCaixaErro,
                modInternacional::CarregarTexto(1), {}, -1 });
        return false;
    }
    // Takes the document out of the result, so r.documento must not be used after this.
    DefinirDocumento(std::move(r.documento));
    // The badge's paper is known now: the window and the zoom follow it.
    AbrirLegivel();
    Primeiro();
    return true;
}

void frmRelatorios::ImprimeCartaoVisitante(const QString &titulo, const QString &nome,
    const QString &documento, const QString &empresa, const QString &cartao,
    const QString &visitado, quint8 linha, quint8 coluna, const QImage &foto)
{
    // The values are matched to the members of Dados by position. Five texts stand in a row, so a
    // swapped pair would still compile and print in the wrong place.
    const CrachaVisitante::Dados dados { nome, documento, empresa, cartao, visitado, linha, coluna,
        foto };
    if (DesenharCracha(titulo, dados))
        exec();
}

void frmRelatorios::irPara(int pagina)
{
    if (Visualizacao())
        Visualizacao()->setCurrentPage(pagina);
    // Called directly, so the tools and the label are right whether or not the preview signals the
    // change of page.
    Mostra_Controles();
}

void frmRelatorios::Primeiro()
{
    irPara(1);
}

void frmRelatorios::Anterior()
{
    // No range check here: the tool is disabled on the first page, and eventFilter looks at that
    // state before calling. Proximo relies on the same rule at the last page.
    if (Visualizacao())
        irPara(Visualizacao()->currentPage() - 1);
}

void frmRelatorios::Proximo()
{
    if (Visualizacao())
        irPara(Visualizacao()->currentPage() + 1);
}

void frmRelatorios::Ultimo()
{
    if (Visualizacao())
        irPara(Visualizacao()->pageCount());
}

void frmRelatorios::Mostra_Controles()
{
    // Without a preview both numbers are 0, which disables the four navigation tools and shows
    // 0/0.
    const int paginas = Visualizacao() ? Visualizacao()->pageCount() : 0;
    const int pagina = Visualizacao() ? Visualizacao()->currentPage() : 0;
    // On page 1 of 3 the first two tools are off, the last two on, and the label ends in 1/3. A
    // badge of one page disables all four.
    btnPrimeiro->setEnabled(paginas > 0 && pagina != 1);
    btnAnterior->setEnabled(paginas > 0 && pagina != 1);
    btnProximo->setEnabled(paginas > 0 && pagina != paginas);
    btnUltimo->setEnabled(paginas > 0 && pagina != paginas);
    // The arguments fill only the "%1/%2" part, so a percent sign in the translated text is not
    // touched.
    lblPagina->setText(
        modInternacional::CarregarTexto(3614) + QStringLiteral("%1/%2").arg(pagina).arg(paginas));
}

int frmRelatorios::Zoom() const
{
    // Rounded, so that a factor such as 1.0999 counts as 110 and the steps do not drift downwards.
    return Visualizacao() ? qRound(Visualizacao()->zoomFactor() * 100.0) : 100;
}

void frmRelatorios::definirZoom(int percentual)
{
    if (!Visualizacao())
        return;
    // The view stays where the operator had scrolled it.
    auto *vista = Visualizacao()->findChild<QGraphicsView *>();
    const int h = vista ? vista->horizontalScrollBar()->value() : 0;
    const int v = vista ? vista->verticalScrollBar()->value() : 0;
    // The limits are applied here, so ZoomUp and ZoomDown need not check: from 495 a step up asks
    // for 505 and gets 500.
    Visualizacao()->setZoomFactor(qBound(kZoomMinimo, percentual, kZoomMaximo) / 100.0);
    if (vista) {
        // The scroll bars limit the value to their new range, so an old position beyond a smaller
        // page ends at its edge.
        vista->horizontalScrollBar()->setValue(h);
        vista->verticalScrollBar()->setValue(v);
    }
}

void frmRelatorios::ZoomUp()
{
    definirZoom(Zoom() + kPassoZoom);
}

void frmRelatorios::ZoomDown()
{
    definirZoom(Zoom() - kPassoZoom);
}

// Does nothing without pages, when the operator backs out of the choice of printer, or when the
// chosen output is refused.
void frmRelatorios::Imprimir()
{
    const int paginas = Visualizacao() ? Visualizacao()->pageCount() : 0;
    if (!Visualizacao() || paginas == 0)
        return;
    QPrinter &impressora = *printer();
    // Set back to the full document before each choice, so a range from an earlier printing does
    // not carry over.
    impressora.setPrintRange(QPrinter::AllPages);
    impressora.setFromTo(1, paginas);
    bool escolhida = false;
    // A function set from outside replaces the dialog completely; its false counts as a cancel.
    if (EscolherImpressora) {
        escolhida = EscolherImpressora(impressora);
    } else {
        escolhida = EscolhaImpressora::Escolher(impressora, paginas, this);
    }
    if (!escolhida)
        return;
    // The dialog offers printers only; a printer set up otherwise must not
    // write over the database either.
    if (const QString recusa = GuardaDialogosArquivo::RecusaSaida(impressora); !recusa.isEmpty()) {
        modGlobal::CaixaMensagem().Mostrar(
            { recusa, modGlobal::vbExclamation, windowTitle(), {}, -1 });
        return;
    }
    Visualizacao()->print();
    // A printer that failed says nothing to the operator: the page stays in
    // the preview to be printed again.
    if (impressora.printerState() == QPrinter::Error)
        qCWarning(lcCracha) << "the badge could not be printed on" << impressora.printerName();
}

bool frmRelatorios::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress || evento->type() == QEvent::KeyRelease) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_PageDown || tecla == Qt::Key_PageUp) {
            // The page turns on release, while the press is swallowed as well, so the view under
            // the focus does not also scroll. At the first or last page the key is swallowed
            // without effect.
            if (evento->type() == QEvent::KeyRelease) {
                if (tecla == Qt::Key_PageDown && btnProximo->isEnabled())
                    Proximo();
                else if (tecla == Qt::Key_PageUp && btnAnterior->isEnabled())
                    Anterior();
            }
            return true;
        }
    }
    return PreviaImpressao::eventFilter(objeto, evento);
}
