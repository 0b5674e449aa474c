/*
 * Runs a single-page registration window on top of frmCadastro, with a description and a grid of
 * items that combine a location, a time zone and an optional limit of entries. The base class
 * drives reading, clearing and saving, and the overrides here forward to m_cadastro and then
 * adjust the widgets. Item editing goes from Incluir or EditarItem, which set m_linhaEditada and
 * fill the panel, to Ok, which gathers the panel into an ItemPerfil and lets m_cadastro accept or
 * refuse it. Confirmed items live in the model of m_cadastro, and GravarDependentes passes them on
 * when the record is saved.
 */
#include "frmCadPerfisDeAcesso.h"

#include "ContextoCliente.h"
#include "GradeFilhos.h"

#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>
#include <shared/modPortarisClientGlobal.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTitulo = 1801;
constexpr qint32 kDescricao = 1802;
constexpr qint32 kLocal = 1803;
constexpr qint32 kZona = 1804;
constexpr qint32 kNumeroEntradas = 1805;
constexpr qint32 kNaoControlado = 1806;
constexpr qint32 kNoMaximo = 1807;
constexpr qint32 kZonaDaPessoa = 1811;
// These four numbers are compared in Ok with the result of ConfirmarItem to choose the field that
// gets the focus, so they have to stay equal to the codes that method returns.
constexpr qint32 kLocalInvalido = 1815;
constexpr qint32 kZonaInvalida = 1816;
constexpr qint32 kEntradasInvalidas = 1817;
constexpr qint32 kNaoLiberaLocal = 1818;
constexpr qint32 kIncluir = 4;
constexpr qint32 kEditar = 5;
constexpr qint32 kExcluir = 6;
constexpr qint32 kOk = 8;
constexpr qint32 kCancelar = 9;
constexpr int kTamanho = 50;

// The new widget belongs to pai and is destroyed with it. A tag of 0 leaves it without a text
// number, for widgets that show data and not a caption.
template<typename W> W *Criar(QWidget *pai, const char *nome, qint32 tag = 0)
{
    auto *w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    if (tag != 0)
        modInternacional::DefinirTag(*w, tag);
    return w;
}

} // namespace

// The base class is built first because m_cadastro needs its lBar(). The grid gets its model
// before the signals are connected, and the combos are filled once the editor panel exists.
frmCadPerfisDeAcesso::frmCadPerfisDeAcesso(ContextoCliente &contexto, QWidget *parent)
    : frmCadastro(contexto.Conexao(), CadastroPerfisDeAcesso::Descricao(contexto), parent)
    , m_cadastro(contexto, lBar())
{
    setObjectName(QStringLiteral("frmCadPerfisDeAcesso"));
    modInternacional::DefinirTag(*this, kTitulo);
    lblDescricao = Criar<QLabel>(fraPrincipal, "lblDescricao", kDescricao);
    txtDescricao = Criar<QLineEdit>(fraPrincipal, "txtDescricao");
    txtDescricao->setMaxLength(kTamanho);
    grdPerfil = Criar<QTableView>(fraPrincipal, "grdPerfil");
    PrepararGrade(*grdPerfil, m_cadastro.Itens());
    cmdIncluir = Criar<QPushButton>(fraPrincipal, "cmdIncluir", kIncluir);
    cmdEditar = Criar<QPushButton>(fraPrincipal, "cmdEditar", kEditar);
    cmdExcluir = Criar<QPushButton>(fraPrincipal, "cmdExcluir", kExcluir);
    // Has to run before the page layout is filled, since fraEditaPerfil is created there and
    // placed in the last row below.
    montarEditor();

    auto *botoes = new QHBoxLayout;
    for (auto *b : { cmdIncluir, cmdEditar, cmdExcluir })
        botoes->addWidget(b);
    botoes->addStretch();
    auto *grade = new QGridLayout(fraPrincipal);
    grade->addWidget(lblDescricao, 0, 0);
    grade->addWidget(txtDescricao, 0, 1);
    grade->addWidget(grdPerfil, 1, 0, 1, 2);
    grade->addLayout(botoes, 2, 0, 1, 2);
    grade->addWidget(fraEditaPerfil, 3, 0, 1, 2);

    // Has to follow PrepararGrade, as setting a model replaces the view's selection model and
    // would leave these connections on the old one. Both signals are needed because the selection
    // can change while the current row stays the same.
    connect(grdPerfil->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &frmCadPerfisDeAcesso::AtualizarBotoesGrade);
    connect(grdPerfil->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &frmCadPerfisDeAcesso::AtualizarBotoesGrade);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmCadPerfisDeAcesso::Incluir);
    connect(cmdEditar, &QPushButton::clicked, this, &frmCadPerfisDeAcesso::EditarItem);
    connect(cmdExcluir, &QPushButton::clicked, this, &frmCadPerfisDeAcesso::ExcluirItem);

    Vinculos.Adicionar(QStringLiteral("Descricao"), txtDescricao);
    // The lists are filled once: what is registered later shows when the
    // window is opened again.
    auto erro = modPortarisClientGlobal::PreencherCombo(*cboLocal, contexto.Conexao(),
        { "LocaisDeAcesso", "Descricao", "COD_LOCAL", nullptr, {} }, false);
    // This choice does not come from the ZonasDeTempo table. It carries ZonaDaPessoa as its data,
    // so Ok reads its code in the same way as that of a stored zone.
    cboZona->addItem(
        modInternacional::CarregarTexto(kZonaDaPessoa), CadastroPerfisDeAcesso::ZonaDaPessoa);
    // The zones are loaded only if the locations were, so a database failure in the lists produces
    // one message and not two.
    if (erro.ok())
        erro = modPortarisClientGlobal::PreencherCombo(*cboZona, contexto.Conexao(),
            { "ZonasDeTempo", "Descricao", "COD_ZT", nullptr, {} }, false);
    if (!erro.ok())
        MostrarErroBanco(erro);
    if (const auto e = m_cadastro.Abrir(); !e.ok())
        MostrarErroBanco(e);
    modInternacional::TraduzirFormulario(*this);
    setWindowTitle(modInternacional::CarregarTexto(kTitulo));
    resize(sizeHint().expandedTo(QSize(680, 420)));
}

// Creates the item panel, hidden until Incluir or EditarItem opens it.
void frmCadPerfisDeAcesso::montarEditor()
{
    fraEditaPerfil = Criar<QFrame>(fraPrincipal, "fraEditaPerfil");
    lblLocal = Criar<QLabel>(fraEditaPerfil, "lblLocal", kLocal);
    cboLocal = Criar<QComboBox>(fraEditaPerfil, "cboLocal");
    lblZonaDeTempo = Criar<QLabel>(fraEditaPerfil, "lblZonaDeTempo", kZona);
    cboZona = Criar<QComboBox>(fraEditaPerfil, "cboZona");
    Label1 = Criar<QLabel>(fraEditaPerfil, "Label1", kNumeroEntradas);
    optEntradasNaoControlado
        = Criar<QRadioButton>(fraEditaPerfil, "optEntradasNaoControlado", kNaoControlado);
    optEntradasControlado = Criar<QRadioButton>(fraEditaPerfil, "optEntradasControlado", kNoMaximo);
    txtNEntradas = Criar<QLineEdit>(fraEditaPerfil, "txtNEntradas");
    txtNEntradas->setMaxLength(3);
    // The pattern accepts up to three digits, so 0 to 999 or an empty box can be typed. Whether
    // the number is acceptable is decided by ConfirmarItem. The validator belongs to the edit box
    // and is destroyed with it.
    txtNEntradas->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}")), txtNEntradas));
    cmdOk = Criar<QPushButton>(fraEditaPerfil, "cmdOk", kOk);
    cmdCancelar = Criar<QPushButton>(fraEditaPerfil, "cmdCancelar", kCancelar);
    // The initial choice is made before toggled is connected, so Controlar does not run and the
    // box is disabled by hand.
    optEntradasNaoControlado->setChecked(true);
    txtNEntradas->setEnabled(false);

    auto *editor = new QGridLayout(fraEditaPerfil);
    editor->addWidget(lblLocal, 0, 0);
    editor->addWidget(cboLocal, 0, 1, 1, 3);
    editor->addWidget(lblZonaDeTempo, 1, 0);
    editor->addWidget(cboZona, 1, 1, 1, 3);
    editor->addWidget(Label1, 2, 0);
    editor->addWidget(optEntradasNaoControlado, 2, 1);
    editor->addWidget(optEntradasControlado, 2, 2);
    editor->addWidget(txtNEntradas, 2, 3);
    editor->addWidget(cmdOk, 3, 2);
    editor->addWidget(cmdCancelar, 3, 3);
    fraEditaPerfil->hide();

    // One connection is enough: radio buttons with the same parent exclude each other, so choosing
    // either one also changes optEntradasControlado.
    connect(optEntradasControlado, &QRadioButton::toggled, this, &frmCadPerfisDeAcesso::Controlar);
    connect(cmdOk, &QPushButton::clicked, this, &frmCadPerfisDeAcesso::Ok);
    // Closes the panel without touching the model; the typed values are replaced the next time it
    // opens.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { ExibirEdicaoItem(false); });
}

// Clearing the box along with disabling it matters because Ok reads its text whichever option is
// chosen, and an old limit would otherwise go along with an unlimited item.
void frmCadPerfisDeAcesso::Controlar(bool controlado)
{
    txtNEntradas->setEnabled(controlado);
    if (!controlado)
        txtNEntradas->clear();
}

// Disabling fraPrincipal covers the grid, the buttons and the panel in one step, as they are its
// children. When it is enabled again txtNEntradas keeps its own state, so an unlimited item still
// has a disabled box.
void frmCadPerfisDeAcesso::BloquearCampos(bool bloquear)
{
    Vinculos.Habilitar(!bloquear);
    fraPrincipal->setEnabled(!bloquear);
}

// While the panel is open the grid is disabled and the row buttons are hidden, which keeps the row
// in m_linhaEditada from being changed or removed under the editor.
void frmCadPerfisDeAcesso::ExibirEdicaoItem(bool exibir)
{
    fraEditaPerfil->setVisible(exibir);
    cmdOk->setDefault(exibir);
    grdPerfil->setEnabled(!exibir);
    for (auto *b : { cmdIncluir, cmdEditar, cmdExcluir })
        b->setVisible(!exibir);
    if (exibir)
        cboLocal->setFocus();
}

// The insertion row at the end of the grid holds no item, so Editar and Excluir are available only
// on the rows above it.
void frmCadPerfisDeAcesso::AtualizarBotoesGrade()
{
    const bool item = !m_cadastro.Itens().LinhaDeInsercao(LinhaSelecionada(*grdPerfil));
    cmdEditar->setEnabled(item);
    cmdExcluir->setEnabled(item);
}

// The button update is called directly, since a reselected row may emit no signal although its
// contents have been replaced.
void frmCadPerfisDeAcesso::SelecionarLinha(int linha)
{
    grdPerfil->selectionModel()->setCurrentIndex(m_cadastro.Itens().index(linha, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    AtualizarBotoesGrade();
}

// The items are loaded before row 0 is selected, so the buttons reflect the new record: enabled if
// it has items, disabled if row 0 is the insertion row.
void frmCadPerfisDeAcesso::Read()
{
    frmCadastro::Read();
    m_cadastro.Read();
    SelecionarLinha(0);
    ExibirEdicaoItem(false);
    BloquearCampos(true);
}

void frmCadPerfisDeAcesso::Clear()
{
    frmCadastro::Clear();
    ExibirEdicaoItem(false);
    m_cadastro.Clear();
    SelecionarLinha(0);
    BloquearCampos(true);
}

void frmCadPerfisDeAcesso::Editando()
{
    frmCadastro::Editando();
    BloquearCampos(false);
}

void frmCadPerfisDeAcesso::OnAddNewClick()
{
    // Unlocking comes first, because a field inside a disabled frame cannot receive the focus.
    BloquearCampos(false);
    txtDescricao->setFocus();
}

void frmCadPerfisDeAcesso::BeforeUpdate(bool &cancelar)
{
    // Copies the screen into lBar() before the check, so that m_cadastro judges the description
    // just typed.
    Vinculos.Gravar(lBar());
    m_cadastro.BeforeUpdate(cancelar);
    if (cancelar)
        txtDescricao->setFocus();
}

void frmCadPerfisDeAcesso::Update()
{
    // An item still in the editor is dropped.
    ExibirEdicaoItem(false);
    frmCadastro::Update();
    BloquearCampos(true);
}

ErroBanco frmCadPerfisDeAcesso::GravarDependentes(ContextoGravacao &contexto)
{
    return m_cadastro.GravarDependentes(contexto);
}

// Reopens the fields so the user can correct the record, then lets m_cadastro decide how the error
// is treated.
void frmCadPerfisDeAcesso::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    BloquearCampos(false);
    m_cadastro.OnUpdateError(erro, tratado);
}

// Gives m_cadastro the chance to set cancelar and stop the deletion before it takes place.
void frmCadPerfisDeAcesso::BeforeDelete(const QVariantMap &linha, bool &cancelar)
{
    m_cadastro.BeforeDelete(linha, cancelar);
}

void frmCadPerfisDeAcesso::OnDeleteError(const ErroCadastro &erro, bool &tratado)
{
    m_cadastro.OnDeleteError(erro, tratado);
}

// Prepares an empty panel for the row after the last item: with 2 items, m_linhaEditada is 2.
void frmCadPerfisDeAcesso::Incluir()
{
    m_linhaEditada = m_cadastro.Itens().Quantidade();
    SelecionarLinha(m_linhaEditada);
    cboLocal->setCurrentIndex(-1);
    cboZona->setCurrentIndex(-1);
    optEntradasNaoControlado->setChecked(true);
    // Called directly because setChecked emits nothing if the unlimited option was already chosen;
    // the box is then cleared all the same.
    Controlar(false);
    ExibirEdicaoItem(true);
}

void frmCadPerfisDeAcesso::EditarItem()
{
    const int linha = LinhaSelecionada(*grdPerfil);
    // The insertion row is ruled out first, so PodeEditarItem is asked only about a row that holds
    // an item. m_linhaEditada is assigned after both tests and keeps its value if the edit is
    // refused.
    if (m_cadastro.Itens().LinhaDeInsercao(linha) || m_cadastro.PodeEditarItem(linha) != 0)
        return;
    m_linhaEditada = linha;
    const QVariantMap item = m_cadastro.Itens().Linha(linha);
    // A null NumEntradas means no limit and is not the same as 0. A stored 5 selects the limited
    // option and shows 5, a stored 0 shows 0 with the same option, and null selects the other
    // option with an empty box.
    const QVariant entradas = item.value(QStringLiteral("NumEntradas"));
    (entradas.isNull() ? optEntradasNaoControlado : optEntradasControlado)->setChecked(true);
    Controlar(!entradas.isNull());
    if (!entradas.isNull())
        txtNEntradas->setText(QString::number(entradas.toInt()));
    modPortarisClientGlobal::SelecionarItemCombo(
        *cboLocal, item.value(QStringLiteral("COD_LOCAL")).toInt());
    modPortarisClientGlobal::SelecionarItemCombo(
        *cboZona, item.value(QStringLiteral("COD_ZT")).toInt());
    ExibirEdicaoItem(true);
}

// Collects the panel and asks m_cadastro to store it in the row chosen when the panel was opened.
// The codes are filled in only when a combo has a selection; otherwise the item keeps its defaults
// for ConfirmarItem to judge.
void frmCadPerfisDeAcesso::Ok()
{
    ItemPerfil item;
    if (cboLocal->currentIndex() >= 0)
        item.codLocal = cboLocal->currentData().toInt();
    item.local = cboLocal->currentText();
    if (cboZona->currentIndex() >= 0)
        item.codZona = cboZona->currentData().toInt();
    item.zona = cboZona->currentText();
    item.controlado = optEntradasControlado->isChecked();
    // Passed as text, so an empty box remains distinct from a typed 0.
    item.entradas = txtNEntradas->text();
    const qint32 recusa = m_cadastro.ConfirmarItem(m_linhaEditada, item);
    // Sends the user to the field behind the refusal: 1815 and 1818 to the location, 1817 to the
    // number of entries, and 1816 or any other nonzero code to the zone. The panel stays open with
    // its values.
    if (recusa == kLocalInvalido || recusa == kNaoLiberaLocal)
        cboLocal->setFocus();
    else if (recusa == kEntradasInvalidas)
        txtNEntradas->setFocus();
    else if (recusa == kZonaInvalida || recusa != 0)
        cboZona->setFocus();
    if (recusa != 0)
        return;
    ExibirEdicaoItem(false);
    SelecionarLinha(m_linhaEditada);
}

void frmCadPerfisDeAcesso::ExcluirItem()
{
    const int linha = LinhaSelecionada(*grdPerfil);
    // The deletion is attempted inside the condition and skipped for the insertion row. A nonzero
    // result means it was refused, and the selection stays where it was.
    if (m_cadastro.Itens().LinhaDeInsercao(linha) || m_cadastro.ExcluirItem(linha) != 0)
        return;
    // Counted after the removal, so the insertion row is selected and a repeated click does not
    // delete the next item.
    SelecionarLinha(m_cadastro.Itens().Quantidade());
}
