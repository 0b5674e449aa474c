/*
 * Previews a report while it is still being laid out, then lets the operator print or export it.
 * ApresentacaoRelatorioQt is what the run talks to: Andamento() opens the preview and refreshes
 * it, Aguardar() keeps the windows alive during waits, and Mostrar() or Abandonar() ends the
 * matter. A false from Andamento() or Aguardar() asks the run to stop. Since events are processed
 * in the middle of the run, two application-wide filters hold back input meant for other windows.
 * PreviaRelatorio keeps printing and export disabled until it has the whole document.
 */
#include "PreviaRelatorio.h"

#include "AberturaPrevia.h"

#include <EscolhaImpressora.h>
#include <GuardaDialogosArquivo.h>
#include <PintorPaginas.h>
#include <modInternacional.h>
#include <shared/modGlobal.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

using platform::relatorio::PintorPaginas;

namespace {

// The zoom's step.
constexpr double PassoZoom = 0.1;
// How often a run's preview is brought up to date while it lays out pages.
constexpr qint64 IntervaloAndamentoMs = 100;
// How often the windows are served while a run waits on the database.
constexpr qint64 IntervaloEsperaMs = 50;

} // namespace

// The operator's input, while a run goes on, to its preview alone: the rest
// waits (the dialog that runs it would run it again, the main window would
// open windows on the busy connection).
class ApresentacaoRelatorioQt::SoEntradaDaPrevia : public QObject
{
public:
    // Installed on the application object, the filter sees events before their receivers do.
    // Destroying this object removes it, so resetting m_soPrevia is enough to give the other
    // windows their input back.
    explicit SoEntradaDaPrevia(PreviaRelatorio *previa)
        : m_previa(previa)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    // Tells operator input from other events; ParadaNaEspera uses the same list. Painting, timers
    // and the like are not in it, so the windows still redraw while input is held back.
    static bool entrada(const QEvent &evento)
    {
        switch (evento.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        // Menu and button shortcuts travel as these two types; without them a key could still
        // trigger an action of another window.
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        case QEvent::Close:
            // The window system's close button; the program closes what it
            // must.
            return evento.spontaneous();
        default:
            return false;
        }
    }

protected:
    // True swallows the event. Once the preview is destroyed the pointer is null and nothing is
    // held back.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (!m_previa || !entrada(*evento))
            return false;
        // Input reaches the native QWindow before the widget in it, so this level is compared with
        // the preview's own window handle.
        if (objeto->isWindowType())
            return objeto != m_previa->windowHandle();
        // Climbs to the nearest widget, whose top-level window decides. An object with no widget
        // above it is let through.
        for (QObject *o = objeto; o; o = o->parent()) {
            if (o->isWidgetType())
                return static_cast<QWidget *>(o)->window() != m_previa;
        }
        return false;
    }

private:
    QPointer<PreviaRelatorio> m_previa;
};

// The operator's input while a run waits on the database before its first
// page: a stop (Escape, a window's close button) is taken, the rest waits
// for the run's end as it does while the run lays its pages out.
class ApresentacaoRelatorioQt::ParadaNaEspera : public QObject
{
public:
    // Meant to live on the stack around one processEvents(): the filter goes when the object does.
    ParadaNaEspera() { QCoreApplication::instance()->installEventFilter(this); }
    bool pedida() const { return m_pedida; }

protected:
    // A stop is noted and then swallowed like other input, so Escape does not also close the
    // dialog that runs the report.
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (!SoEntradaDaPrevia::entrada(*evento))
            return false;
        if (evento->type() == QEvent::Close
            || (evento->type() == QEvent::KeyPress
                && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape))
            m_pedida = true;
        return true;
    }

private:
    bool m_pedida = false;
};

// With emAndamento the document is still growing: m_concluida starts false, which disables print
// and export and adds "…" to the page count until Concluir().
PreviaRelatorio::PreviaRelatorio(
    platform::relatorio::DocumentoRelatorio documento, QWidget *dono, bool emAndamento)
    : QDialog(dono, Qt::Window)
    , m_documento(std::move(documento))
    , m_concluida(!emAndamento)
{
    setObjectName(QStringLiteral("PreviaRelatorio"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(m_documento.titulo);
    // The pages carry their own margins.
    m_impressora.setFullPage(true);
    if (!m_documento.papel.isEmpty())
        PintorPaginas::prepararDispositivo(m_impressora, m_documento.papel);

    m_ferramentas = new QToolBar(this);
    m_ferramentas->setObjectName(QStringLiteral("ferramentasPrevia"));
    m_ferramentas->setMovable(false);
    m_ferramentas->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a tool bar action with its object name and connects it to the given member. The
    // returned action is kept only where mostrarControles() or exportar() needs it later.
    const auto ferramenta = [&](const char *nome, const QString &texto, auto acao) {
        QAction *a = m_ferramentas->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        connect(a, &QAction::triggered, this, acao);
        return a;
    };
    m_imprimir = ferramenta(
        "acaoImprimir", modInternacional::CarregarTexto(3615), &PreviaRelatorio::Imprimir);
    m_exportar = ferramenta("acaoExportarPdf", QStringLiteral("PDF"), &PreviaRelatorio::exportar);
    m_exportar->setToolTip(modInternacional::CarregarTexto(3405) + QStringLiteral(" PDF"));
    m_ferramentas->addSeparator();
    ferramenta("acaoAumentarZoom", QStringLiteral("+ Zoom"), &PreviaRelatorio::AumentarZoom);
    ferramenta("acaoDiminuirZoom", QStringLiteral("- Zoom"), &PreviaRelatorio::DiminuirZoom);
    m_ferramentas->addSeparator();
    m_primeira = ferramenta(
        "acaoPrimeira", modInternacional::CarregarTexto(3616), &PreviaRelatorio::Primeira);
    m_anterior = ferramenta(
        "acaoAnterior", modInternacional::CarregarTexto(3617), &PreviaRelatorio::Anterior);
    m_proxima = ferramenta(
        "acaoProxima", modInternacional::CarregarTexto(3618), &PreviaRelatorio::Proxima);
    m_ultima
        = ferramenta("acaoUltima", modInternacional::CarregarTexto(3619), &PreviaRelatorio::Ultima);
    m_ferramentas->addSeparator();
    m_pagina = new QLabel(this);
    m_pagina->setObjectName(QStringLiteral("lblPagina"));
    // Room for a run of tens of thousands of pages, so that the label does
    // not grow under the tools as the count does.
    m_pagina->setMinimumWidth(m_pagina->fontMetrics().horizontalAdvance(
        modInternacional::CarregarTexto(3614) + QStringLiteral("00000/00000…  ")));
    m_ferramentas->addWidget(m_pagina);

    m_vista = new VistaPaginas(this);
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(m_ferramentas);
    coluna->addWidget(m_vista, 1);
    // Connected only now because mostrarControles() uses the actions and the label made above. Its
    // call at the end sets the first state whether or not the view has signalled a change.
    connect(m_vista, &VistaPaginas::mudou, this, &PreviaRelatorio::mostrarControles);
    m_vista->definirPaginas(m_documento.paginas, m_documento.papel);
    AbrirLegivel();
    m_vista->setFocus();
    mostrarControles();
}

void PreviaRelatorio::AbrirLegivel()
{
    // The page view fits the page to its width by itself.
    const QRect geometria = AberturaPrevia::Legivel(this,
        m_impressora.pageLayout().fullRect(QPageLayout::Point).size(),
        m_ferramentas->sizeHint().width());
    // An empty rectangle means no placement was found; the window then keeps its default size and
    // position.
    if (geometria.isEmpty())
        return;
    resize(geometria.size());
    move(geometria.topLeft());
}

// After the leading text it reads "3/12…" while the run goes on and "3/12" once it is complete.
QString PreviaRelatorio::TextoPagina() const
{
    return modInternacional::CarregarTexto(3614)
        + QStringLiteral("%1/%2%3")
              .arg(m_vista->paginaAtual())
              .arg(m_vista->quantidade())
              .arg(m_concluida ? QString() : QStringLiteral("…"));
}

// On page 1 of 5 only the next and last actions are enabled, on page 5 only the first and previous
// ones.
void PreviaRelatorio::mostrarControles()
{
    const int pagina = m_vista->paginaAtual();
    const int paginas = m_vista->quantidade();
    m_primeira->setEnabled(pagina > 1);
    m_anterior->setEnabled(pagina > 1);
    m_proxima->setEnabled(pagina < paginas);
    m_ultima->setEnabled(pagina < paginas);
    // What is printed or exported is the whole run.
    m_imprimir->setEnabled(m_concluida && paginas > 0);
    m_exportar->setEnabled(m_concluida && paginas > 0);
    m_pagina->setText(TextoPagina());
}

void PreviaRelatorio::Acompanhar()
{
    m_vista->atualizar();
}

// Swaps the partial document for the complete one. The page in view is read before the pages are
// replaced and set again afterwards, so the operator stays in place; m_concluida must be true
// before mostrarControles() for print and export to open.
void PreviaRelatorio::Concluir(platform::relatorio::DocumentoRelatorio documento)
{
    m_documento = std::move(documento);
    m_concluida = true;
    const int pagina = m_vista->paginaAtual();
    m_vista->definirPaginas(m_documento.paginas, m_documento.papel);
    m_vista->definirPagina(pagina);
    mostrarControles();
}

void PreviaRelatorio::Primeira()
{
    m_vista->definirPagina(1);
}

// On page 1 mostrarControles() has this action disabled, so the tool bar does not ask for page 0.
void PreviaRelatorio::Anterior()
{
    m_vista->definirPagina(m_vista->paginaAtual() - 1);
}

void PreviaRelatorio::Proxima()
{
    m_vista->definirPagina(m_vista->paginaAtual() + 1);
}

void PreviaRelatorio::Ultima()
{
    m_vista->definirPagina(m_vista->quantidade());
}

// The step is added, not multiplied: from 1.0 two presses ask for 1.1 and then 1.2.
void PreviaRelatorio::AumentarZoom()
{
    m_vista->definirZoom(m_vista->zoom() + PassoZoom);
}

void PreviaRelatorio::DiminuirZoom()
{
    m_vista->definirZoom(m_vista->zoom() - PassoZoom);
}

bool PreviaRelatorio::ExportarPdf(const QString &arquivo, QString *erro) const
{
    return platform::relatorio::Relatorio::pdf(m_documento, arquivo, erro);
}

// The from and to pages count only when the printer is set to a page range. For 10 pages, a range
// of 3 to 99 prints 3 to 10, and a first page of 0 is read as 1.
void PreviaRelatorio::imprimirEm(QPrinter &impressora)
{
    QPainter pintor;
    if (!pintor.begin(&impressora))
        return;
    PintorPaginas pp;
    const int paginas = int(m_documento.paginas.size());
    const bool intervalo = impressora.printRange() == QPrinter::PageRange;
    const int de = intervalo && impressora.fromPage() > 0 ? impressora.fromPage() : 1;
    const int ate
        = intervalo && impressora.toPage() > 0 ? qMin(impressora.toPage(), paginas) : paginas;
    // One page at a time, read back as it is printed.
    for (int n = de; n <= ate; ++n) {
        // The printer already starts on a fresh page, so newPage() comes before each page but the
        // first. When it fails, the remaining pages are given up.
        if (n > de && !impressora.newPage())
            break;
        pp.pintar(pintor, m_documento.paginas.at(n - 1));
    }
    pintor.end();
}

void PreviaRelatorio::Imprimir()
{
    const int paginas = int(m_documento.paginas.size());
    if (paginas == 0 || !m_concluida)
        return;
    // m_impressora outlives each print and would keep the last range chosen, so every print starts
    // again from all pages.
    m_impressora.setPrintRange(QPrinter::AllPages);
    m_impressora.setFromTo(1, paginas);
    bool escolhida = false;
    // When set, this callable replaces the selection dialog; either way false means no printer was
    // chosen and nothing is printed.
    if (EscolherImpressora) {
        escolhida = EscolherImpressora(m_impressora);
    } else {
        escolhida = EscolhaImpressora::Escolher(m_impressora, paginas, this);
    }
    if (!escolhida)
        return;
    // The dialog offers printers only; a printer set up otherwise must not
    // write over the database either.
    if (const QString recusa = GuardaDialogosArquivo::RecusaSaida(m_impressora);
        !recusa.isEmpty()) {
        modGlobal::CaixaMensagem().Mostrar(
            { recusa, modGlobal::vbExclamation, windowTitle(), {}, -1 });
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    imprimirEm(m_impressora);
    QGuiApplication::restoreOverrideCursor();
    // Pages are read back during printing and imprimirEm() returns nothing, so a read failure can
    // only be learnt from the document afterwards. The cursor is restored first, so the message
    // does not appear under the wait cursor.
    if (const QString falha = m_documento.paginas.falhaLeitura(); !falha.isEmpty())
        QMessageBox::critical(this, modInternacional::CarregarTexto(1),
            modInternacional::CarregarTexto(3612) + u' ' + falha);
}

void PreviaRelatorio::exportar()
{
    // An empty name means there is no file to write, and the export ends without a message.
    const QString arquivo
        = AberturaPrevia::PedirArquivoPdf(m_exportar->toolTip(), m_documento.titulo);
    if (arquivo.isEmpty())
        return;
    QString erro;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = ExportarPdf(arquivo, &erro);
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        QMessageBox::critical(this, modInternacional::CarregarTexto(1),
            modInternacional::CarregarTexto(3612) + u' ' + erro);
}

ApresentacaoRelatorioQt::ApresentacaoRelatorioQt(QWidget *dono)
    : m_dono(dono)
{ }

// Qt stacks override cursors for the whole application, so those still pushed here are popped;
// otherwise the wait cursor would outlive the run.
ApresentacaoRelatorioQt::~ApresentacaoRelatorioQt()
{
    m_soPrevia.reset();
    while (m_ampulhetas > 0)
        Ampulheta(false);
}

// Counts its own cursors: on, on, off leaves one. An off at zero is ignored, since it would pop a
// cursor set by someone else.
void ApresentacaoRelatorioQt::Ampulheta(bool ligada)
{
    if (ligada) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_ampulhetas;
    } else if (m_ampulhetas > 0) {
        QGuiApplication::restoreOverrideCursor();
        --m_ampulhetas;
    }
}

// Called as pages are laid out. The first call opens the preview, later ones refresh it at most
// once per interval, and false tells the run to stop.
bool ApresentacaoRelatorioQt::Andamento(const platform::relatorio::DocumentoRelatorio &documento)
{
    if (!m_acompanhando) {
        m_acompanhando = true;
        auto *previa = new PreviaRelatorio(documento, m_dono, true);
        m_emAndamento = previa;
        // Previews delete themselves on close and leave null entries behind; those are dropped
        // before the new one is added.
        m_previas.removeAll(nullptr);
        m_previas << previa;
        // A window of the modal dialog that runs the report while the run
        // goes on: above it, and not kept from the operator's input by it.
        if (QWidget *dialogo = QApplication::activeModalWidget()) {
            // winId() forces the native window into being; before show() windowHandle() could
            // otherwise be null and the parent could not be set.
            previa->winId();
            if (previa->windowHandle() && dialogo->windowHandle())
                previa->windowHandle()->setTransientParent(dialogo->windowHandle());
        }
        // In place before the window shows and events are processed, so no click reaches the
        // dialog in between.
        m_soPrevia = std::make_unique<SoEntradaDaPrevia>(previa);
        previa->show();
        QCoreApplication::processEvents();
        previa->repaint();
        m_ultimoAviso.start();
        return true;
    }
    // Closed by the operator, who stops the run, or by the program (its
    // main window went).
    if (!m_emAndamento || !m_emAndamento->isVisible()) {
        // Both tests are needed: a closed window is destroyed later, so for a while it exists but
        // is not visible. The bookkeeping is undone first, as terminarAndamento() still uses
        // m_emAndamento.
        terminarAndamento();
        m_emAndamento.clear();
        return false;
    }
    // With pages arriving every 10 ms, about one call in ten refreshes the view. The clock
    // restarts after the events are served, so drawing time does not eat into the interval.
    if (m_ultimoAviso.elapsed() >= IntervaloAndamentoMs) {
        m_emAndamento->Acompanhar();
        // The operator may close the preview in here; the visibility test of the next call notices
        // it.
        QCoreApplication::processEvents();
        m_ultimoAviso.start();
    }
    return true;
}

// Called repeatedly while the run waits on the database; true means keep waiting.
bool ApresentacaoRelatorioQt::Aguardar()
{
    // The timer is invalid until first started, so the first call serves the windows at once;
    // after that, calls within 50 ms return immediately.
    if (m_ultimaEspera.isValid() && m_ultimaEspera.elapsed() < IntervaloEsperaMs)
        return true;
    // Once the preview shows the first pages, its close stops the run (the
    // input goes to it alone meanwhile).
    if (m_acompanhando) {
        QCoreApplication::processEvents();
        m_ultimaEspera.start();
        return m_emAndamento && m_emAndamento->isVisible();
    }
    // No preview exists yet to take the input, so it is all held back for this one round, and
    // Escape or a close makes the answer false.
    const ParadaNaEspera parada;
    QCoreApplication::processEvents();
    m_ultimaEspera.start();
    return !parada.pedida();
}

// Ends the following of a run without closing its preview. The flag and the filter are reset
// before the early return, so other windows get their input back even if the preview is gone. The
// preview is then handed from the modal dialog to the owner's window, so it does not stay tied to
// a dialog about to close.
void ApresentacaoRelatorioQt::terminarAndamento()
{
    m_acompanhando = false;
    m_soPrevia.reset();
    PreviaRelatorio *previa = m_emAndamento.data();
    if (!previa || !previa->windowHandle())
        return;
    QWidget *dono = m_dono ? m_dono->window() : nullptr;
    previa->windowHandle()->setTransientParent(dono ? dono->windowHandle() : nullptr);
}

// Ends the run without a finished document and closes the partial preview with it.
void ApresentacaoRelatorioQt::Abandonar()
{
    terminarAndamento();
    if (m_emAndamento)
        m_emAndamento->close();
    m_emAndamento.clear();
}

// After a followed run the finished document goes into the preview already open; if the operator
// has closed that one, no new window appears. Without a followed run a complete preview is opened.
void ApresentacaoRelatorioQt::Mostrar(platform::relatorio::DocumentoRelatorio &&documento)
{
    if (m_acompanhando) {
        terminarAndamento();
        if (PreviaRelatorio *previa = m_emAndamento.data()) {
            m_emAndamento.clear();
            previa->Concluir(std::move(documento));
        }
        return;
    }
    auto *previa = new PreviaRelatorio(std::move(documento), m_dono);
    m_previas.removeAll(nullptr);
    m_previas << previa;
    previa->show();
}

// Leaves out previews already destroyed. The pointers are plain ones, good only until their window
// closes.
QList<PreviaRelatorio *> ApresentacaoRelatorioQt::Previas() const
{
    QList<PreviaRelatorio *> abertas;
    for (const auto &p : m_previas) {
        if (p)
            abertas << p.data();
    }
    return abertas;
}

void ApresentacaoRelatorioQt::FecharPrevias()
{
    // Walks the copy Previas() returns, so windows vanishing as they close do not disturb the
    // loop.
    for (PreviaRelatorio *p : Previas())
        p->close();
}
