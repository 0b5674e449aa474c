/*
 * Builds the frame shared by the register windows and links it to a CVelBarCadastro, which holds
 * the record state. Clicks and typing in the toolbar go to the bar. The bar answers by signals,
 * which refresh the toolbar, and through the IJanelaCadastro methods, which fill, lock or unlock
 * the bound fields. The window decides little itself: before closing it asks the bar whether an
 * edit is still open. The bar is given the window only after the toolbar, frame and connections
 * exist, and loses it again in the destructor.
 */
#include "frmCadastro.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The toolbar's tools with their text numbers: the caption in the chosen
// language, and the tooltip (the window's translation turns the number
// into that text too).
struct ItemBarra
{
    Ferramenta ferramenta;
    int texto;
    // A separator is drawn in front of this tool, so a new group starts with it.
    bool separadorAntes;
};

// The order here is the order on the toolbar. With the two separators it gives three groups: the
// four record tools, Editar alone, and the four tools that move between records.
const ItemBarra Itens[] = {
    { Ferramenta::Novo, 7811, false },
    { Ferramenta::Excluir, 7812, false },
    { Ferramenta::Salvar, 7813, false },
    { Ferramenta::Cancelar, 7814, false },
    { Ferramenta::Editar, 7815, true },
    { Ferramenta::Primeiro, 7816, true },
    { Ferramenta::Anterior, 7817, false },
    { Ferramenta::Proximo, 7818, false },
    { Ferramenta::Ultimo, 7819, false },
};

// The exit tool's caption: the menu's "&Sair" without its accelerator.
constexpr int kTextoSair = 3010;

} // namespace

// Only the common parts are made here. The table is not opened, because a derived window's
// controls, bindings and overrides do not exist yet while this constructor runs; IniciarBarra does
// that later.
frmCadastro::frmCadastro(
    platform::database::Conexao &conexao, DescricaoCadastro descricao, QWidget *parent)
    : QDialog(parent)
    , m_bar(std::make_unique<CVelBarCadastro>(conexao, std::move(descricao)))
{
    setObjectName(QStringLiteral("frmCadastro"));
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("abBarra"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    for (const auto &item : Itens) {
        if (item.separadorAntes)
            m_toolbar->addSeparator();
        auto *a = m_toolbar->addAction(modInternacional::CarregarTexto(item.texto));
        a->setObjectName(NomeFerramenta(item.ferramenta));
        a->setToolTip(QString::number(item.texto));
        const Ferramenta f = item.ferramenta;
        connect(a, &QAction::triggered, this, [this, f] { Clicar(f); });
        m_acoes.insert(f, a);
    }

    // Kept in a member because it is shown and hidden together with the search tools.
    m_separadorProcura = m_toolbar->addSeparator();
    auto *modo = m_toolbar->addAction(modInternacional::CarregarTexto(7803));
    modo->setObjectName(NomeFerramenta(Ferramenta::ModoProcura));
    modo->setCheckable(true);
    // Uses triggered and not toggled: the setChecked in AtualizarProcura does not emit triggered,
    // so showing the bar's mode cannot come back as another click.
    connect(modo, &QAction::triggered, this, [this] { Clicar(Ferramenta::ModoProcura); });
    m_acoes.insert(Ferramenta::ModoProcura, modo);

    cmbProcura = new QComboBox(m_toolbar);
    cmbProcura->setObjectName(NomeFerramenta(Ferramenta::CampoProcura));
    // The map holds the action that addWidget returns, not the combo box. A widget placed in a
    // toolbar is shown or hidden through that action.
    m_acoes.insert(Ferramenta::CampoProcura, m_toolbar->addWidget(cmbProcura));
    connect(cmbProcura, &QComboBox::currentIndexChanged, this,
        [this](int i) { m_bar->SelecionarProcura(i); });

    txtProcura = new QLineEdit(m_toolbar);
    txtProcura->setObjectName(NomeFerramenta(Ferramenta::TextoProcura));
    m_acoes.insert(Ferramenta::TextoProcura, m_toolbar->addWidget(txtProcura));
    // The bar gets the text at each change, so it already has the whole text when Enter or the
    // Procurar tool starts the search.
    connect(txtProcura, &QLineEdit::textChanged, this,
        [this](const QString &t) { m_bar->DefinirTextoProcura(t); });
    connect(txtProcura, &QLineEdit::returnPressed, this, [this] { Clicar(Ferramenta::Procurar); });

    auto *procurar = m_toolbar->addAction(modInternacional::CarregarTexto(7803));
    procurar->setObjectName(NomeFerramenta(Ferramenta::Procurar));
    connect(procurar, &QAction::triggered, this, [this] { Clicar(Ferramenta::Procurar); });
    m_acoes.insert(Ferramenta::Procurar, procurar);

    m_toolbar->addSeparator();
    auto *sair = m_toolbar->addAction(
        modInternacional::CarregarTexto(kTextoSair).remove(QLatin1Char('&')));
    sair->setObjectName(NomeFerramenta(Ferramenta::Sair));
    sair->setToolTip(QStringLiteral("7822"));
    connect(sair, &QAction::triggered, this, [this] { Clicar(Ferramenta::Sair); });
    m_acoes.insert(Ferramenta::Sair, sair);

    // The menu uses the toolbar's own actions, so captions, enabled state and click handling stay
    // the same in both places.
    m_menu = new QMenu(this);
    for (Ferramenta f :
        { Ferramenta::Novo, Ferramenta::Excluir, Ferramenta::Salvar, Ferramenta::Cancelar })
        m_menu->addAction(m_acoes.value(f));

    fraPrincipal = new QFrame(this);
    fraPrincipal->setObjectName(QStringLiteral("fraPrincipal"));
    lblRegAtual = new QLabel(this);
    lblRegAtual->setObjectName(QStringLiteral("lblRegAtual"));
    lblRegAtual->setToolTip(QStringLiteral("7823"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolbar);
    auto *meio = new QVBoxLayout;
    meio->setContentsMargins(8, 6, 8, 6);
    meio->addWidget(fraPrincipal);
    // The stretch of 1 gives spare height to the fields, while the toolbar and status line keep
    // their own height.
    layout->addLayout(meio, 1);
    layout->addWidget(lblRegAtual);

    // Connected before DefinirFormulario, so that a signal the bar sends from then on reaches the
    // window.
    connect(m_bar.get(), &CVelBarCadastro::ferramentasMudaram, this, &frmCadastro::AtualizarAcoes);
    connect(m_bar.get(), &CVelBarCadastro::procuraMudou, this, &frmCadastro::AtualizarProcura);
    connect(m_bar.get(), &CVelBarCadastro::fechar, this, &QWidget::close);
    m_bar->DefinirFormulario(this);
    // Called directly so the search tools match the bar from the start, without waiting for
    // procuraMudou.
    AtualizarProcura();
}

// The bar is detached in the body, while this object is still whole. The bar itself is destroyed
// after the body, and the child widgets later still, by the base class.
frmCadastro::~frmCadastro()
{
    // Nothing of an edit left open survives the window.
    m_bar->DefinirFormulario(nullptr);
}

// Call it after the bindings are declared, since the first record is shown through them. The error
// has already been shown when this returns false.
bool frmCadastro::IniciarBarra()
{
    const auto erro = m_bar->Tabela();
    if (!erro.ok()) {
        MostrarErroBanco(erro);
        return false;
    }
    return true;
}

// Sair leads through the bar's fechar signal to close() and possibly to the save question, and
// runs under the normal cursor. The other tools run under the wait cursor; override cursors are
// stacked, so the one set needs exactly one restore.
void frmCadastro::Clicar(Ferramenta f)
{
    if (f == Ferramenta::Sair) {
        m_bar->Clicar(f);
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_bar->Clicar(f);
    QGuiApplication::restoreOverrideCursor();
}

// Asks the bar about each tool in the map, so a tool added to m_acoes needs no further code here.
void frmCadastro::AtualizarAcoes()
{
    for (auto i = m_acoes.cbegin(); i != m_acoes.cend(); ++i)
        i.value()->setEnabled(m_bar->Habilitada(i.key()));
}

void frmCadastro::AtualizarProcura()
{
    const bool visiveis = m_bar->FerramentasProcuraVisiveis();
    m_separadorProcura->setVisible(visiveis);
    for (Ferramenta f : { Ferramenta::ModoProcura, Ferramenta::CampoProcura,
             Ferramenta::TextoProcura, Ferramenta::Procurar })
        m_acoes.value(f)->setVisible(visiveis);

    // Clearing and refilling the list changes the current index. Without the blocker each change
    // would reach SelecionarProcura and replace the selection that is read from the bar two steps
    // later.
    const QSignalBlocker bloqueio(cmbProcura);
    cmbProcura->clear();
    cmbProcura->addItems(m_bar->Procuras());
    cmbProcura->setCurrentIndex(m_bar->ProcuraSelecionada());

    const bool filtro = m_bar->ModoFiltro();
    auto *modo = m_acoes.value(Ferramenta::ModoProcura);
    modo->setChecked(filtro);
    modo->setText(modInternacional::CarregarTexto(filtro ? 7802 : 7803));
    cmbProcura->setToolTip(modInternacional::CarregarTexto(filtro ? 7805 : 7806));
    m_acoes.value(Ferramenta::Procurar)
        ->setToolTip(modInternacional::CarregarTexto(filtro ? 7804 : 7803));
}

// The fields are filled from the current row and then locked; Editando unlocks them.
void frmCadastro::Read()
{
    Vinculos.Ler(*m_bar);
    Vinculos.Habilitar(false);
}

void frmCadastro::Clear()
{
    Vinculos.Limpar();
    Vinculos.Habilitar(false);
}

void frmCadastro::Editando()
{
    Vinculos.Habilitar(true);
}

// Unlocked first, because a disabled widget cannot take the focus. Without bindings there is no
// first field and the focus stays where it is.
void frmCadastro::OnAddNewClick()
{
    Vinculos.Habilitar(true);
    if (auto *w = Vinculos.Primeiro())
        w->setFocus();
}

// Locks the fields and hands their values to the bar.
void frmCadastro::Update()
{
    Vinculos.Habilitar(false);
    Vinculos.Gravar(*m_bar);
}

// Clicking Salvar raises the save question, and the state afterwards gives the answer: if the edit
// has ended, by saving or discarding, the window may close; if it is still open and Salvar still
// enabled, as after Cancel, it stays.
bool frmCadastro::PodeFechar()
{
    // A read-only edit has nothing to save.
    if (m_bar->Editando() && m_bar->Habilitada(Ferramenta::Salvar))
        m_bar->Clicar(Ferramenta::Salvar);
    return !m_bar->Editando() || !m_bar->Habilitada(Ferramenta::Salvar);
}

void frmCadastro::showEvent(QShowEvent *evento)
{
    // Measured when shown: the captions are in the chosen language by then.
    m_toolbar->setMinimumWidth(m_toolbar->sizeHint().width());
    QDialog::showEvent(evento);
}

// The bar is released only once closing is agreed. QDialog's handler calls reject() for a visible
// dialog, so PodeFechar runs again, but by then no edit is left to ask about.
void frmCadastro::closeEvent(QCloseEvent *evento)
{
    if (!PodeFechar()) {
        evento->ignore();
        return;
    }
    m_bar->Liberar();
    QDialog::closeEvent(evento);
}

// There is no event to refuse here: when the edit stays open, doing nothing keeps the dialog on
// the screen.
void frmCadastro::reject()
{
    if (PodeFechar())
        QDialog::reject();
}

void frmCadastro::contextMenuEvent(QContextMenuEvent *evento)
{
    m_menu->exec(evento->globalPos());
}
