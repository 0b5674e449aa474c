/*
 * Builds the main window's menus and toolbar from a table of tools, opens the windows those tools
 * stand for, and ends the session when it closes. The constructor turns the table into actions
 * kept by tool id, then hides those the operator's state does not allow. A chosen action passes
 * its tool name to Despachar, which judges it again against a freshly read state and either
 * closes, cascades or has abrir build the registered window. Open windows are remembered by name,
 * so a second choice finds the first one. Closing shuts the child windows before descarregar ends
 * the context they may still use.
 */
#include "frmMain.h"

#include "ContextoCliente.h"
#include "LogonOperador.h"
#include "SequenciaInicioCliente.h"
#include "modBarcode.h"
#include "modInternacional.h"
#include "modOperador.h"
#include "modRegistry.h"

#include <shared/modGlobal.h>

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

Q_LOGGING_CATEGORY(lcMain, "portaris.cli.main")

namespace {

constexpr qint32 kTituloJanela = 3001;
constexpr qint32 kOperadorMain = 1610;

// A text number of 0 means the tool has no translated text, so its fixed UTF-8 caption is used.
QString legendaDe(const FerramentasMain::Ferramenta &f)
{
    return f.texto != 0 ? modInternacional::CarregarTexto(f.texto) : QString::fromUtf8(f.legenda);
}

// The toolbar's pictures, by tool id: the desktop icon theme's where it has
// one, else the style's own, which every installation has.
struct IconeFerramenta
{
    qint32 id;
    const char *tema;
    QStyle::StandardPixmap padrao;
};
constexpr IconeFerramenta kIcones[] = {
    { 31, "x-office-address-book", QStyle::SP_FileDialogDetailedView }, // cards
    { 1, "system-users", QStyle::SP_FileDialogInfoView }, // employees
    { 2, "contact-new", QStyle::SP_ArrowForward }, // visitors
    { 5, "go-home", QStyle::SP_DirIcon }, // access locations
    { 16, "document-properties", QStyle::SP_FileDialogContentsView }, // access profiles
    { 3, "x-office-calendar", QStyle::SP_BrowserReload }, // time zones
    { 4, "computer", QStyle::SP_ComputerIcon }, // terminals
    { 60, "document-new", QStyle::SP_DialogApplyButton }, // markings
};

// A linear search is enough for so short a table. An id outside it gives a null icon, and the
// standard icon is passed as fromTheme's fallback for a theme that lacks the name.
QIcon iconeDe(const QWidget &janela, qint32 id)
{
    for (const IconeFerramenta &i : kIcones) {
        if (i.id == id)
            return QIcon::fromTheme(
                QLatin1String(i.tema), janela.style()->standardIcon(i.padrao, nullptr, &janela));
    }
    return QIcon();
}

} // namespace

// montar has to come before the marking button and FiltrarMenu, since both look up actions that it
// creates. The context and the registry are passed by reference and used again at every dispatch.
frmMain::frmMain(ContextoCliente &contexto, const RegistroJanelas &janelas, QWidget *parent)
    : QMainWindow(parent)
    , m_contexto(contexto)
    , m_janelas(janelas)
    , m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setCentralWidget(m_mdi);
    // Operators cannot customise the bars.
    setContextMenuPolicy(Qt::NoContextMenu);
    Posicionar();
    montar();
    // Load, in order: the marking button, the translated captions (made by
    // montar), the version caption, the menu filter, the bar-code font.
    if (m_contexto.Config.GerarMarcacao)
        if (QAction *botao = Ferramenta(60))
            botao->setEnabled(false);
    setWindowTitle(modGlobal::TituloVersao());
    FiltrarMenu();
    modBarcode::InstalarFonteCodigoBarras();
}

frmMain::~frmMain() = default;

// On a free area of 1920 x 1080, nine tenths is 1728 x 972, which exceeds the 832 x 556 design
// size and is kept; with the frame it takes 1744 x 1012 and lands at offset 88, 34. On 800 x 600,
// nine tenths is 720 x 540, so the design size takes over and is then cut to 784 x 556 to leave
// room for the frame.
void frmMain::Posicionar()
{
    // Most of the screen's free area, at least its design size (12480 x
    // 8340 twips) where the screen has room for it, in the centre of that
    // area: the registers it holds fit, and it is never partly off the
    // screen, whatever the window system would choose.
    constexpr QSize kTamanho(12480 / 15, 8340 / 15);
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!tela) {
        // With no screen to measure there is nothing to centre on, so only the size is set and the
        // position stays with the window system.
        resize(kTamanho);
        return;
    }
    const QRect livre = tela->availableGeometry();
    // Room for the frame and the title bar the window system adds; a move
    // places the frame's corner.
    constexpr QSize kMoldura(16, 40);
    // The order matters: the upper bound is applied last, so on a small screen fitting wins over
    // the design size.
    const QSize tamanho
        = kTamanho.expandedTo(livre.size() * 9 / 10).boundedTo(livre.size() - kMoldura);
    resize(tamanho);
    const QSize externo = tamanho + kMoldura;
    move(livre.x() + (livre.width() - externo.width()) / 2,
        livre.y() + (livre.height() - externo.height()) / 2);
}

// Works in passes: the menus of the "pop" bands first, because tools are then hung on them by band
// name; the tools next; and last the disabling of tools that have no registered window.
void frmMain::montar()
{
    m_barra = addToolBar(modInternacional::CarregarTexto(kTituloJanela));
    m_barra->setObjectName(QString::fromLatin1(FerramentasMain::kBarraFerramentas));
    m_barra->setMovable(false);
    m_barra->setFloatable(false);
    for (const char *banda : FerramentasMain::Bandas()) {
        const QString nome = QString::fromLatin1(banda);
        if (nome.startsWith(QLatin1String("pop"))) {
            auto *menu = new QMenu(this);
            menu->setObjectName(nome);
            m_menus.insert(nome, menu);
        }
    }
    for (const FerramentasMain::Ferramenta &f : FerramentasMain::Ferramentas()) {
        const QString banda = QString::fromLatin1(f.banda);
        // Rows of the table with the same id share one action, so enabling, hiding or renaming it
        // acts on the toolbar and the menu together. A window list has no action of its own, as
        // its entries are made when the menu opens.
        QAction *acao = m_acoes.value(f.id);
        if (!acao && f.tipo != FerramentasMain::TipoFerramenta::ListaJanelas) {
            if (f.tipo == FerramentasMain::TipoFerramenta::Cabecalho) {
                // A heading uses the action its menu already owns, so hiding that action hides the
                // whole menu. The band named by abre must therefore be one of the menus made
                // above.
                acao = m_menus.value(QString::fromLatin1(f.abre))->menuAction();
            } else {
                acao = new QAction(this);
                acao->setSeparator(f.tipo == FerramentasMain::TipoFerramenta::Separador);
                if (!acao->isSeparator()) {
                    const QString nome = QString::fromLatin1(f.nome);
                    // The name is captured by value because the local string is gone by the time
                    // the action is triggered.
                    connect(acao, &QAction::triggered, this, [this, nome] { Despachar(nome); });
                }
            }
            acao->setObjectName(QString::fromLatin1(f.nome));
            acao->setProperty("idFerramenta", f.id);
            m_acoes.insert(f.id, acao);
        }
        if (acao && !acao->isSeparator()) {
            if (f.tipo == FerramentasMain::TipoFerramenta::Botao) {
                acao->setIcon(iconeDe(*this, f.id));
                acao->setToolTip(modInternacional::CarregarTexto(f.dica));
                // A button only fills in a missing caption, while a menu row always sets it. For a
                // shared action the menu's caption thus wins whichever row comes first.
                if (acao->text().isEmpty())
                    acao->setText(legendaDe(f));
            } else {
                acao->setText(legendaDe(f));
            }
        }
        if (banda == QLatin1String(FerramentasMain::kBarraFerramentas)) {
            m_barra->addAction(acao);
        } else if (banda == QLatin1String(FerramentasMain::kBarraMenus)) {
            menuBar()->addAction(acao);
        } else if (f.tipo == FerramentasMain::TipoFerramenta::ListaJanelas) {
            QMenu *menu = m_menus.value(banda);
            // The list is rebuilt at each opening of the menu, so it follows windows opened,
            // closed or retitled since.
            connect(menu, &QMenu::aboutToShow, this, &frmMain::mostrarJanelas);
        } else {
            m_menus.value(banda)->addAction(acao);
        }
    }
    // The marking entry is disabled at every opening of the Cadastros menu
    // while operators may not generate markings.
    connect(m_menus.value(QString::fromLatin1(FerramentasMain::kBandaCadastros)),
        &QMenu::aboutToShow, this, [this] {
            if (m_contexto.Config.GerarMarcacao)
                if (QAction *entrada = Ferramenta(57))
                    entrada->setEnabled(false);
        });
    // A tool whose window this program does not have yet cannot be chosen.
    for (const FerramentasMain::Ferramenta &f : FerramentasMain::Ferramentas()) {
        // Tools that Despachar handles without a window, such as the internal ones, are left
        // enabled here; the registry has no entry to ask for.
        const QString nome = QString::fromLatin1(f.nome);
        if (FerramentasMain::TemAcao(nome) && !FerramentasMain::Interna(nome)
            && !m_janelas.DaFerramenta(nome))
            m_acoes.value(f.id)->setEnabled(false);
    }
}

// Gathered anew on each call, so a change of operator or language counts at the next filter or
// dispatch. An audit setting that has no value counts as false.
FerramentasMain::EstadoMenu frmMain::estado() const
{
    FerramentasMain::EstadoMenu e;
    e.nivel = m_contexto.OperadorSessao.NivelDeAcesso;
    e.codPessoa = m_contexto.OperadorSessao.CodPessoa;
    e.exibeAuditoria = m_contexto.Politica().IsAuditing_ExibeRelTrilhaAuditoria().value_or(false);
    e.idioma = SequenciaInicioCliente::NumeroIdioma(
        modRegistry::Ler(modRegistry::Configuracoes::Idioma));
    return e;
}

// Sets visibility both ways, so running it again can bring back a tool hidden earlier. It leaves
// the enabled state alone: a disabled tool stays disabled when shown.
void frmMain::FiltrarMenu()
{
    const FerramentasMain::EstadoMenu e = estado();
    for (auto i = m_acoes.cbegin(); i != m_acoes.cend(); ++i)
        i.value()->setVisible(FerramentasMain::Visivel(i.key(), e));
}

// Appends to the title as it stands, so it relies on the constructor having set the version
// caption, and each call adds the operator once more.
void frmMain::MostrarOperadorNoTitulo()
{
    setWindowTitle(windowTitle() + QStringLiteral("  ")
        + modInternacional::CarregarTexto(kOperadorMain) + QStringLiteral(": ")
        + m_contexto.OperadorSessao.Nome);
}

// Must run as a slot of the menu's signal, because sender() tells which menu to fill. Deleting the
// old actions also takes them out of the menu, so entries do not pile up and none keeps a pointer
// from an earlier list.
void frmMain::mostrarJanelas()
{
    QMenu *menu = qobject_cast<QMenu *>(sender());
    qDeleteAll(m_listaJanelas);
    m_listaJanelas.clear();
    const QList<QMdiSubWindow *> filhas = m_mdi->subWindowList();
    for (int i = 0; i < filhas.size(); ++i) {
        QMdiSubWindow *filha = filhas.at(i);
        // The second child window, titled "Cards", becomes "&2 Cards", so the key 2 picks it. From
        // the tenth on, the mnemonic is the number's first digit and repeats.
        auto *acao
            = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(filha->windowTitle()), menu);
        acao->setCheckable(true);
        acao->setChecked(filha == m_mdi->activeSubWindow());
        connect(
            acao, &QAction::triggered, this, [this, filha] { m_mdi->setActiveSubWindow(filha); });
        menu->addAction(acao);
        m_listaJanelas << acao;
    }
}

// The rules are asked again here although the menu is already filtered, so an action that reaches
// this point by another way is still judged. A hidden tool is only logged, while a refused one
// tells the operator why.
void frmMain::Despachar(const QString &ferramenta)
{
    const FerramentasMain::Veredito v = FerramentasMain::Decidir(ferramenta, estado());
    switch (v.acao) {
    case FerramentasMain::Acao::Nada:
        return;
    case FerramentasMain::Acao::Oculta:
        qCWarning(lcMain).noquote()
            << "refused: the tool" << ferramenta << "is not for this operator's level";
        return;
    case FerramentasMain::Acao::Recusada:
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(v.mensagem),
            modGlobal::vbOKOnly | modGlobal::vbExclamation,
            modInternacional::CarregarTexto(FerramentasMain::kTituloRecusa));
        return;
    case FerramentasMain::Acao::Abrir:
        break;
    }
    if (ferramenta == QLatin1String(FerramentasMain::kSair)) {
        close();
    } else if (ferramenta == QLatin1String(FerramentasMain::kCascata)) {
        m_mdi->cascadeSubWindows();
    } else if (const RegistroJanelas::Declaracao *d = m_janelas.DaFerramenta(ferramenta)) {
        abrir(*d);
    } else {
        qCWarning(lcMain).noquote() << "the window of the tool" << ferramenta << "is not built yet";
    }
}

// The mode decides the window's life: a modal dialog runs and is deleted here, anything else is
// shown, remembered and deleted when it closes.
void frmMain::abrir(const RegistroJanelas::Declaracao &d)
{
    using Modo = FerramentasMain::Modo;
    const QString &janela = d.janela;
    // One window of each kind per run: choosing it again brings it forward.
    if (QWidget *aberta = m_abertas.value(janela)) {
        // A child window's parent is the frame that addSubWindow gave it. For a free window the
        // cast fails and only the raising below applies.
        if (auto *filha = qobject_cast<QMdiSubWindow *>(aberta->parentWidget()))
            m_mdi->setActiveSubWindow(filha);
        aberta->show();
        aberta->raise();
        aberta->activateWindow();
        return;
    }
    // Override cursors stack, so each exit after setting one must restore it. Only the Frente mode
    // sets it, so the modal branch can return without doing so.
    const bool ampulheta = d.modo == Modo::Frente;
    if (ampulheta)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget *w = d.fabrica(m_contexto, this);
    // Null means the factory ran its operation itself and there is no window to show or remember.
    if (!w) {
        if (ampulheta)
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    if (d.modo == Modo::Modal) {
        if (auto *dialogo = qobject_cast<QDialog *>(w)) {
            dialogo->exec();
            // Deleted by hand because WA_DeleteOnClose is set only further down, for windows that
            // outlive this call.
            delete dialogo;
            return;
        }
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    m_abertas.insert(janela, w);
    if (d.lugar == RegistroJanelas::Lugar::Filha) {
        QMdiSubWindow *moldura = m_mdi->addSubWindow(w);
        moldura->setAttribute(Qt::WA_DeleteOnClose);
        // A dialog that ends itself (its own close tool, Escape) takes its
        // frame along: no empty titled frame is left to close by hand.
        if (auto *dialogo = qobject_cast<QDialog *>(w))
            connect(dialogo, &QDialog::finished, moldura, &QWidget::close);
    }
    w->show();
    if (d.modo != Modo::Simples) {
        w->raise();
        w->activateWindow();
    }
    if (ampulheta)
        QGuiApplication::restoreOverrideCursor();
}

// Encerrar comes last because the station row, the policy and the logon messages are all reached
// through the context.
void frmMain::descarregar()
{
    if (m_descarregada)
        return;
    // Set before the work starts, so another close event, even one arriving while a message is on
    // show, does not repeat the logoff.
    m_descarregada = true;
    if (const auto erro = modOperador::RemoverEstacao(m_contexto); !erro.ok())
        qCWarning(lcMain).noquote() << "cannot delete the station row:" << erro.mensagem;
    modBarcode::RemoverFonteCodigoBarras();
    CSecurityPolicy &politica = m_contexto.Politica();
    // The program ends either way; the operator hears that the trail lacks
    // his logoff.
    if (politica.IsAuditing_Logoff().value_or(true)
        && !politica.AddAuditEntry(QStringLiteral("LOGOFF"), QStringLiteral("Efetou Logoff CLI")))
        m_contexto.Logon().MostrarFalhaAuditoria(QStringLiteral("LOGOFF"), politica.UltimoErro());
    qCInfo(lcMain) << "main window closed";
    m_contexto.Encerrar();
}

void frmMain::closeEvent(QCloseEvent *evento)
{
    // The child windows close first, each with its own closing steps.
    m_mdi->closeAllSubWindows();
    descarregar();
    evento->accept();
}
