/*
 * Builds and runs a two-tab registration window on top of frmCadastro: one tab holds the
 * description and the list of enabled operators, the other the password and e-mail options. The
 * widgets mirror m_cadastro, which holds the operator model, the e-mail list and the decisions on
 * what is accepted. The base class drives the record through the overridden Read, Clear,
 * BeforeUpdate and Update steps, and each passes its work to m_cadastro and then brings the
 * widgets into line. Operators are edited in a panel below the grid, with m_linhaEditada carrying
 * the target row from the moment the panel opens until Ok confirms it.
 */
#include "frmCadLocaisDeAcesso.h"

#include "ContextoCliente.h"
#include "GradeFilhos.h"
#include "modOperador.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>
#include <shared/modPortarisClientGlobal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTitulo = 1601;
constexpr qint32 kDescricao = 1602;
constexpr qint32 kOperadoresHabilitados = 1603;
constexpr qint32 kOperadores = 1604;
constexpr qint32 kDados = 1612;
constexpr qint32 kSeguranca = 1613;
constexpr qint32 kSolicitarSenha = 1614;
constexpr qint32 kEnviarEmail = 1615;
constexpr qint32 kListaEmails = 1616;
constexpr qint32 kDigiteEmail = 1617;
constexpr qint32 kIncluir = 4;
constexpr qint32 kEditar = 5;
constexpr qint32 kExcluir = 6;
constexpr qint32 kOk = 8;
constexpr qint32 kCancelar = 9;
constexpr int kTamanho = 50;

// Creates a widget as a child of pai, so Qt destroys it with its parent and nothing here deletes
// it. The tag is a text number of the kind CarregarTexto takes; 0 means the widget has no fixed
// text, as with grids, combos and edit boxes.
template<typename W> W *Criar(QWidget *pai, const char *nome, qint32 tag = 0)
{
    auto *w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    if (tag != 0)
        modInternacional::DefinirTag(*w, tag);
    return w;
}

} // namespace

// Passes the record description to the base class first, because m_cadastro is built on the lBar()
// that the base supplies. The two pages are built next, since the bindings and the combo filling
// below use pointers that montarDados and montarSeguranca assign. Database errors are shown, but
// construction carries on.
frmCadLocaisDeAcesso::frmCadLocaisDeAcesso(ContextoCliente &contexto, QWidget *parent)
    : frmCadastro(contexto.Conexao(), CadastroLocaisDeAcesso::Descricao(contexto), parent)
    , m_cadastro(contexto, lBar())
{
    setObjectName(QStringLiteral("frmCadLocaisDeAcesso"));
    modInternacional::DefinirTag(*this, kTitulo);
    tabPrincipal = Criar<QTabWidget>(fraPrincipal, "tabPrincipal");
    auto *layout = new QVBoxLayout(fraPrincipal);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabPrincipal);
    montarDados();
    montarSeguranca();

    // Cancelling the dialog gives nullopt, while OK on an empty box gives an empty string.
    // IncluirEmail relies on the difference: the first stops there, the second still goes to
    // m_cadastro to be judged.
    PedirEmail = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, windowTitle(),
            modInternacional::CarregarTexto(kDigiteEmail), QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(t) : std::nullopt;
    };

    Vinculos.Adicionar(QStringLiteral("Descricao"), txtDescricao);
    // chkEnviarEmail is not bound here. Its state travels through m_cadastro.EnviarEmail, in the
    // handler set up by montarSeguranca and in Read.
    Vinculos.Adicionar(
        QStringLiteral("SolicitarSenha"), chkSolicitarSenha, VinculoCampos::Tipo::SimNao);

    const auto operadores = modPortarisClientGlobal::PreencherCombo(
        *cboOperadores, contexto.Conexao(), modOperador::FonteOperadoresLiberacao(), false);
    if (!operadores.ok())
        MostrarErroBanco(operadores);
    if (const auto erro = m_cadastro.Abrir(); !erro.ok())
        MostrarErroBanco(erro);
    // Runs after both pages exist, so that every tagged widget is already in place. The tab
    // captions do not depend on it, as they were loaded directly when the tabs were added.
    modInternacional::TraduzirFormulario(*this);
    setWindowTitle(modInternacional::CarregarTexto(kTitulo));
    // expandedTo takes the larger value of each dimension: a size hint of 700 by 300 opens the
    // window at 700 by 420.
    resize(sizeHint().expandedTo(QSize(620, 420)));
}

// Builds the first page: description, operator grid, its three buttons and the hidden operator
// editor. Every widget is created before the layouts are filled, and the signals are connected
// last.
void frmCadLocaisDeAcesso::montarDados()
{
    fraTab[0] = Criar<QWidget>(tabPrincipal, "fraTab0");
    tabPrincipal->addTab(fraTab[0], modInternacional::CarregarTexto(kDados));
    auto *pagina = fraTab[0];
    lblDescricao = Criar<QLabel>(pagina, "lblDescricao", kDescricao);
    txtDescricao = Criar<QLineEdit>(pagina, "txtDescricao");
    txtDescricao->setMaxLength(kTamanho);
    lblOperadoresHabilitados
        = Criar<QLabel>(pagina, "lblOperadoresHabilitados", kOperadoresHabilitados);
    grdOperadores = Criar<QTableView>(pagina, "grdOperadores");
    // The grid shows the model owned by m_cadastro directly, so a confirmed or removed operator
    // needs no copying into the view.
    PrepararGrade(*grdOperadores, m_cadastro.Operadores());
    cmdIncluir = Criar<QPushButton>(pagina, "cmdIncluir", kIncluir);
    cmdEditar = Criar<QPushButton>(pagina, "cmdEditar", kEditar);
    cmdExcluir = Criar<QPushButton>(pagina, "cmdExcluir", kExcluir);
    fraEditaPermissoes = Criar<QFrame>(pagina, "fraEditaPermissoes");
    lblOperadores = Criar<QLabel>(fraEditaPermissoes, "lblOperadores", kOperadores);
    cboOperadores = Criar<QComboBox>(fraEditaPermissoes, "cboOperadores");
    cmdOk = Criar<QPushButton>(fraEditaPermissoes, "cmdOk", kOk);
    cmdCancelar = Criar<QPushButton>(fraEditaPermissoes, "cmdCancelar", kCancelar);
    fraEditaPermissoes->hide();

    auto *editor = new QHBoxLayout(fraEditaPermissoes);
    editor->addWidget(lblOperadores);
    editor->addWidget(cboOperadores, 1);
    editor->addWidget(cmdOk);
    editor->addWidget(cmdCancelar);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cmdIncluir);
    botoes->addWidget(cmdEditar);
    botoes->addWidget(cmdExcluir);
    botoes->addStretch();
    auto *grade = new QGridLayout(pagina);
    grade->addWidget(lblDescricao, 0, 0);
    grade->addWidget(txtDescricao, 0, 1);
    grade->addWidget(lblOperadoresHabilitados, 1, 0, 1, 2);
    grade->addWidget(grdOperadores, 2, 0, 1, 2);
    grade->addLayout(botoes, 3, 0, 1, 2);
    grade->addWidget(fraEditaPermissoes, 4, 0, 1, 2);

    // A view gets a new selection model whenever its model is set, so these connections have to
    // come after PrepararGrade. The current row and the selection can change independently, which
    // is why both signals refresh the buttons.
    connect(grdOperadores->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &frmCadLocaisDeAcesso::AtualizarBotoesGrade);
    connect(grdOperadores->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &frmCadLocaisDeAcesso::AtualizarBotoesGrade);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::Incluir);
    connect(cmdEditar, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::EditarOperador);
    connect(cmdExcluir, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::ExcluirOperador);
    connect(cmdOk, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::Ok);
    // Cancelling just closes the editor. Nothing has to be undone, because the operator model is
    // touched only when Ok calls ConfirmarOperador.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { ExibirEdicaoOperador(false); });
}

// Builds the second page. The e-mail group is usable only while chkEnviarEmail is ticked.
void frmCadLocaisDeAcesso::montarSeguranca()
{
    fraTab[1] = Criar<QWidget>(tabPrincipal, "fraTab1");
    tabPrincipal->addTab(fraTab[1], modInternacional::CarregarTexto(kSeguranca));
    auto *pagina = fraTab[1];
    chkSolicitarSenha = Criar<QCheckBox>(pagina, "chkSolicitarSenha", kSolicitarSenha);
    chkEnviarEmail = Criar<QCheckBox>(pagina, "chkEnviarEmail", kEnviarEmail);
    fraListaEmails = Criar<QGroupBox>(pagina, "fraListaEmails", kListaEmails);
    // toggled is not emitted for the initial state of a check box, so the group has to start
    // disabled by hand to match the unticked box.
    fraListaEmails->setEnabled(false);
    lstEmails = Criar<QListWidget>(fraListaEmails, "lstEmails");
    cmdIncluirEmail = Criar<QPushButton>(fraListaEmails, "cmdIncluirEmail", kIncluir);
    cmdExcluirEmail = Criar<QPushButton>(fraListaEmails, "cmdExcluirEmail", kExcluir);

    auto *lista = new QHBoxLayout(fraListaEmails);
    lista->addWidget(lstEmails, 1);
    auto *botoes = new QVBoxLayout;
    botoes->addWidget(cmdIncluirEmail);
    botoes->addWidget(cmdExcluirEmail);
    botoes->addStretch();
    lista->addLayout(botoes);
    auto *coluna = new QVBoxLayout(pagina);
    coluna->addWidget(chkSolicitarSenha);
    coluna->addWidget(chkEnviarEmail);
    coluna->addWidget(fraListaEmails, 1);

    // toggled also fires when code calls setChecked, so changes made by Read and Clear pass
    // through here as well as the user's clicks.
    connect(chkEnviarEmail, &QCheckBox::toggled, this, [this](bool marcado) {
        m_cadastro.EnviarEmail = marcado;
        fraListaEmails->setEnabled(marcado);
    });
    connect(cmdIncluirEmail, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::IncluirEmail);
    connect(cmdExcluirEmail, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::ExcluirEmail);
}

// Disables the pages rather than tabPrincipal, so the user can still switch tabs to look at a
// locked record. A child disabled on its own stays disabled when its page is enabled again, so
// fraListaEmails keeps following chkEnviarEmail.
void frmCadLocaisDeAcesso::BloquearCampos(bool bloquear)
{
    Vinculos.Habilitar(!bloquear);
    fraTab[0]->setEnabled(!bloquear);
    fraTab[1]->setEnabled(!bloquear);
}

// Switches between browsing and editing an operator. The grid is disabled and the three buttons
// are hidden while the editor is open, so the user cannot select or delete another row while
// m_linhaEditada refers to this one.
void frmCadLocaisDeAcesso::ExibirEdicaoOperador(bool exibir)
{
    fraEditaPermissoes->setVisible(exibir);
    cmdOk->setDefault(exibir);
    grdOperadores->setEnabled(!exibir);
    for (auto *b : { cmdIncluir, cmdEditar, cmdExcluir })
        b->setVisible(!exibir);
    if (exibir) {
        fraEditaPermissoes->raise();
        cboOperadores->setFocus();
    }
}

// The grid has an insertion row after the last operator: with 3 operators, rows 0 to 2 hold them
// and row 3 is the insertion row. There is nothing to edit or delete on that row, so both buttons
// go off.
void frmCadLocaisDeAcesso::AtualizarBotoesGrade()
{
    const int linha = LinhaSelecionada(*grdOperadores);
    const bool operador = !m_cadastro.Operadores().LinhaDeInsercao(linha);
    cmdEditar->setEnabled(operador);
    cmdExcluir->setEnabled(operador);
}

// Refreshes the buttons explicitly because selecting a row that is already current and selected
// may emit no signal, even though the model's contents have changed since.
void frmCadLocaisDeAcesso::SelecionarLinha(int linha)
{
    const auto indice = m_cadastro.Operadores().index(linha, 0);
    grdOperadores->selectionModel()->setCurrentIndex(
        indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    AtualizarBotoesGrade();
}

// Rebuilds the visible list from the e-mails that m_cadastro marks as listed.
void frmCadLocaisDeAcesso::PreencherListaEmails()
{
    lstEmails->clear();
    const auto &emails = m_cadastro.Emails();
    // Positions start at 1 and skipped entries leave gaps, so a list row cannot stand for a
    // position. If entry 1 is not listed, entry 2 appears in row 0 and its item carries 2 in
    // UserRole, the number ExcluirEmail passes back.
    for (qint32 p = 1; p <= emails.Count(); ++p) {
        if (!emails.Listado(p))
            continue;
        auto *item = new QListWidgetItem(emails.Item(p).Email, lstEmails);
        item->setData(Qt::UserRole, p);
    }
}

// Shows the current record. m_cadastro must be read before the list, the check box and the row
// selection, as all three take their values from it. The window ends up locked until Editando or
// OnAddNewClick opens it.
void frmCadLocaisDeAcesso::Read()
{
    frmCadastro::Read();
    m_cadastro.Read();
    ExibirEdicaoOperador(false);
    PreencherListaEmails();
    chkEnviarEmail->setChecked(m_cadastro.EnviarEmail);
    // setChecked emits toggled only when the value changes, so the group is set here too and does
    // not depend on the previous record.
    fraListaEmails->setEnabled(m_cadastro.EnviarEmail);
    SelecionarLinha(0);
    BloquearCampos(true);
}

// Empties the window for having no record. With no operators left, row 0 is the insertion row, so
// selecting it also turns off the edit and delete buttons.
void frmCadLocaisDeAcesso::Clear()
{
    frmCadastro::Clear();
    m_cadastro.Clear();
    ExibirEdicaoOperador(false);
    lstEmails->clear();
    chkEnviarEmail->setChecked(false);
    fraListaEmails->setEnabled(false);
    SelecionarLinha(0);
    BloquearCampos(true);
}

void frmCadLocaisDeAcesso::Editando()
{
    frmCadastro::Editando();
    BloquearCampos(false);
}

// The fields are unlocked and the first tab brought forward before the focus is set, because a
// disabled or hidden widget cannot take the keyboard focus.
void frmCadLocaisDeAcesso::OnAddNewClick()
{
    m_cadastro.OnAddNewClick();
    BloquearCampos(false);
    tabPrincipal->setCurrentIndex(0);
    txtDescricao->setFocus();
}

// The bound widgets are written to lBar() first, so that m_cadastro checks what is on the screen
// and not the earlier values. A refusal sends the user back to the description on the first tab.
void frmCadLocaisDeAcesso::BeforeUpdate(bool &cancelar)
{
    Vinculos.Gravar(lBar());
    m_cadastro.BeforeUpdate(cancelar);
    if (cancelar) {
        tabPrincipal->setCurrentIndex(0);
        txtDescricao->setFocus();
    }
}

void frmCadLocaisDeAcesso::Update()
{
    // Closing the editor drops an operator that was chosen but not confirmed with Ok.
    ExibirEdicaoOperador(false);
    frmCadastro::Update();
    BloquearCampos(true);
}

ErroBanco frmCadLocaisDeAcesso::GravarDependentes(ContextoGravacao &contexto)
{
    return m_cadastro.GravarDependentes(contexto);
}

// The list is filled again after m_cadastro has finished the save, so the positions kept in the
// items agree with its e-mail list.
void frmCadLocaisDeAcesso::AfterUpdate()
{
    m_cadastro.AfterUpdate();
    PreencherListaEmails();
}

// Unlocks the fields before the error is handled, leaving the typed values open for correction.
void frmCadLocaisDeAcesso::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    BloquearCampos(false);
    m_cadastro.OnUpdateError(erro, tratado);
}

void frmCadLocaisDeAcesso::OnDeleteError(const ErroCadastro &erro, bool &tratado)
{
    m_cadastro.OnDeleteError(erro, tratado);
}

// Aims the editor at the insertion row. With 3 operators m_linhaEditada becomes 3, which is also
// the row a newly accepted operator will occupy. The combo starts with no choice, so the last
// operator picked is not offered again by accident.
void frmCadLocaisDeAcesso::Incluir()
{
    SelecionarLinha(m_cadastro.Operadores().Quantidade());
    m_linhaEditada = m_cadastro.Operadores().Quantidade();
    cboOperadores->setCurrentIndex(-1);
    ExibirEdicaoOperador(true);
}

void frmCadLocaisDeAcesso::EditarOperador()
{
    m_linhaEditada = LinhaSelecionada(*grdOperadores);
    if (m_cadastro.Operadores().LinhaDeInsercao(m_linhaEditada))
        return;
    // The combo entry is found by the person code stored in the row, not by the displayed name.
    modPortarisClientGlobal::SelecionarItemCombo(*cboOperadores,
        m_cadastro.Operadores().Linha(m_linhaEditada).value(QStringLiteral("COD_PESSOA")).toInt());
    ExibirEdicaoOperador(true);
}

// Sends the choice to m_cadastro and closes the editor only if it returns 0; with any other code
// the editor stays open with the choice intact.
void frmCadLocaisDeAcesso::Ok()
{
    const bool escolhido = cboOperadores->currentIndex() >= 0;
    // An empty combo choice is passed as nullopt. Reading currentData without this test would give
    // 0, which could not be told apart from a real code.
    const qint32 recusa = m_cadastro.ConfirmarOperador(m_linhaEditada,
        escolhido ? std::optional<qint32>(cboOperadores->currentData().toInt()) : std::nullopt,
        cboOperadores->currentText());
    if (recusa != 0) {
        cboOperadores->setFocus();
        return;
    }
    ExibirEdicaoOperador(false);
    SelecionarLinha(m_linhaEditada);
}

void frmCadLocaisDeAcesso::ExcluirOperador()
{
    const int linha = LinhaSelecionada(*grdOperadores);
    if (m_cadastro.Operadores().LinhaDeInsercao(linha))
        return;
    m_cadastro.ExcluirOperador(linha);
    // The count is taken after the removal. Deleting one of 3 operators leaves 2, so row 2, the
    // insertion row, is selected and a second click cannot delete another operator.
    SelecionarLinha(m_cadastro.Operadores().Quantidade());
}

void frmCadLocaisDeAcesso::IncluirEmail()
{
    const auto digitado = PedirEmail();
    // The test order matters: a cancelled dialog has no text to dereference. A nonzero result from
    // m_cadastro means the address was not added, so the list is left as it is.
    if (!digitado || m_cadastro.IncluirEmail(*digitado) != 0)
        return;
    PreencherListaEmails();
}

void frmCadLocaisDeAcesso::ExcluirEmail()
{
    auto *item = lstEmails->currentItem();
    // A list can keep a current item that is no longer highlighted. Requiring both states prevents
    // the deletion of an e-mail the user does not see as selected.
    if (!item || !item->isSelected())
        return;
    if (m_cadastro.ExcluirEmail(item->data(Qt::UserRole).toInt()))
        PreencherListaEmails();
}
