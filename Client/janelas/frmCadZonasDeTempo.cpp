/*
 * Runs a registration window on top of frmCadastro for a description, a grid of time intervals
 * with their days, and a grid of operators. Both grids show models held by m_cadastro, which also
 * validates and saves the data. An interval is edited in a panel that Incluir or EditarFaixa opens
 * and Ok confirms, with LinhaEmEdicao telling a new interval from an existing one. Operators have
 * no panel and are added or removed directly.
 */
#include "frmCadZonasDeTempo.h"

#include "ContextoCliente.h"
#include "GradeFilhos.h"
#include "modOperador.h"

#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>
#include <shared/modPortarisClientGlobal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTitulo = 2201;
constexpr qint32 kDescricao = 2202;
constexpr qint32 kInicio = 2203;
constexpr qint32 kFim = 2204;
constexpr qint32 kPrimeiroDia = 2205; // 2205 "Segunda-feira" to 2212 "Feriados"
constexpr qint32 kOperadores = 2213;
constexpr qint32 kIncluir = 4;
constexpr qint32 kEditar = 5;
constexpr qint32 kExcluir = 6;
constexpr qint32 kOk = 8;
constexpr qint32 kCancelar = 9;
constexpr int kTamanho = 50;

// The name is a QString here because some names are put together at run time, as with the numbered
// day boxes. The widget belongs to pai, and a tag of 0 means it has no caption to translate.
template<typename W> W *Criar(QWidget *pai, const QString &nome, qint32 tag = 0)
{
    auto *w = new W(pai);
    w->setObjectName(nome);
    if (tag != 0)
        modInternacional::DefinirTag(*w, tag);
    return w;
}

// Makes a box for two digits, a colon and two digits, with an underscore in each blank place, so
// an empty box displays __:__. The mask limits the characters and not the range: 25:70 can be
// typed and is passed to ConfirmarFaixa like any other time.
QLineEdit *CaixaHora(QWidget *pai, const char *nome)
{
    auto *c = Criar<QLineEdit>(pai, QString::fromLatin1(nome));
    c->setInputMask(QStringLiteral("99:99;_"));
    return c;
}

} // namespace

// The base class comes first because m_cadastro uses its lBar(). A failure to load the operators
// or to open m_cadastro is shown to the user without stopping construction.
frmCadZonasDeTempo::frmCadZonasDeTempo(ContextoCliente &contexto, QWidget *parent)
    : frmCadastro(contexto.Conexao(), CadastroZonasDeTempo::Descricao(contexto), parent)
    , m_cadastro(contexto, lBar())
{
    setObjectName(QStringLiteral("frmCadZonasDeTempo"));
    modInternacional::DefinirTag(*this, kTitulo);
    lblDescricao = Criar<QLabel>(fraPrincipal, QStringLiteral("lblDescricao"), kDescricao);
    txtDescricao = Criar<QLineEdit>(fraPrincipal, QStringLiteral("txtDescricao"));
    txtDescricao->setMaxLength(kTamanho);
    grdZT = Criar<QTableView>(fraPrincipal, QStringLiteral("grdZT"));
    PrepararGrade(*grdZT, m_cadastro.Faixas());
    cmdIncluir = Criar<QPushButton>(fraPrincipal, QStringLiteral("cmdIncluir"), kIncluir);
    cmdEditar = Criar<QPushButton>(fraPrincipal, QStringLiteral("cmdEditar"), kEditar);
    cmdExcluir = Criar<QPushButton>(fraPrincipal, QStringLiteral("cmdExcluir"), kExcluir);
    // Both builders run before the page is laid out, because the frames they create are placed in
    // the layouts below.
    montarEditor();
    montarOperadores();

    auto *botoes = new QVBoxLayout;
    for (auto *b : { cmdIncluir, cmdEditar, cmdExcluir })
        botoes->addWidget(b);
    // The panel shares a column with the row buttons, which are hidden while it is open, so it
    // takes over their space beside the grid.
    botoes->addWidget(fraEditaZT);
    botoes->addStretch();
    auto *grade = new QGridLayout(fraPrincipal);
    grade->addWidget(lblDescricao, 0, 0);
    grade->addWidget(txtDescricao, 0, 1);
    grade->addWidget(grdZT, 1, 0, 1, 2);
    grade->addLayout(botoes, 1, 2);
    grade->addWidget(fraOperadores, 2, 0, 1, 3);

    // These connections need the selection model that exists once PrepararGrade has given the grid
    // its model. Both signals are used because either the current row or the selection may change
    // alone.
    connect(grdZT->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &frmCadZonasDeTempo::AtualizarBotoesGrade);
    connect(grdZT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &frmCadZonasDeTempo::AtualizarBotoesGrade);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmCadZonasDeTempo::Incluir);
    connect(cmdEditar, &QPushButton::clicked, this, &frmCadZonasDeTempo::EditarFaixa);
    connect(cmdExcluir, &QPushButton::clicked, this, &frmCadZonasDeTempo::ExcluirFaixa);

    Vinculos.Adicionar(QStringLiteral("Descricao"), txtDescricao);
    const auto operadores = modPortarisClientGlobal::PreencherCombo(
        *cboOperadores, contexto.Conexao(), modOperador::FonteOperadoresLiberacao(), false);
    if (!operadores.ok())
        MostrarErroBanco(operadores);
    if (const auto erro = m_cadastro.Abrir(); !erro.ok())
        MostrarErroBanco(erro);
    modInternacional::TraduzirFormulario(*this);
    setWindowTitle(modInternacional::CarregarTexto(kTitulo));
    resize(sizeHint().expandedTo(QSize(640, 480)));
}

void frmCadZonasDeTempo::montarEditor()
{
    fraEditaZT = Criar<QFrame>(fraPrincipal, QStringLiteral("fraEditaZT"));
    lblInicio = Criar<QLabel>(fraEditaZT, QStringLiteral("lblInicio"), kInicio);
    mskInicio = CaixaHora(fraEditaZT, "mskInicio");
    lblFim = Criar<QLabel>(fraEditaZT, QStringLiteral("lblFim"), kFim);
    mskFim = CaixaHora(fraEditaZT, "mskFim");
    auto *editor = new QGridLayout(fraEditaZT);
    editor->addWidget(lblInicio, 0, 0);
    editor->addWidget(mskInicio, 0, 1);
    editor->addWidget(lblFim, 1, 0);
    editor->addWidget(mskFim, 1, 1);
    // Box i gets text 2205 + i and layout row 2 + i: box 0 has text 2205 in row 2, and box 7 has
    // text 2212 in row 9. That leaves row 10 for the two buttons. The index is also the position
    // in the dias array used by EditarFaixa and Ok.
    for (int i = 0; i < 8; ++i) {
        chkDias[i]
            = Criar<QCheckBox>(fraEditaZT, QStringLiteral("chkDias%1").arg(i), kPrimeiroDia + i);
        editor->addWidget(chkDias[i], 2 + i, 0, 1, 2);
    }
    cmdOk = Criar<QPushButton>(fraEditaZT, QStringLiteral("cmdOk"), kOk);
    cmdCancelar = Criar<QPushButton>(fraEditaZT, QStringLiteral("cmdCancelar"), kCancelar);
    editor->addWidget(cmdOk, 10, 0);
    editor->addWidget(cmdCancelar, 10, 1);
    fraEditaZT->hide();
    connect(cmdOk, &QPushButton::clicked, this, &frmCadZonasDeTempo::Ok);
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { ExibirEdicaoFaixa(false); });
}

// Builds the operator group. Its grid spans three layout rows, next to the combo and the two
// buttons.
void frmCadZonasDeTempo::montarOperadores()
{
    fraOperadores = Criar<QGroupBox>(fraPrincipal, QStringLiteral("fraOperadores"), kOperadores);
    grdOperadores = Criar<QTableView>(fraOperadores, QStringLiteral("grdOperadores"));
    PrepararGrade(*grdOperadores, m_cadastro.Operadores());
    cboOperadores = Criar<QComboBox>(fraOperadores, QStringLiteral("cboOperadores"));
    cmdIncluirOP = Criar<QPushButton>(fraOperadores, QStringLiteral("cmdIncluirOP"), kIncluir);
    cmdExcluirOP = Criar<QPushButton>(fraOperadores, QStringLiteral("cmdExcluirOP"), kExcluir);
    auto *grade = new QGridLayout(fraOperadores);
    grade->addWidget(grdOperadores, 0, 0, 3, 1);
    grade->addWidget(cboOperadores, 0, 1);
    grade->addWidget(cmdIncluirOP, 1, 1);
    grade->addWidget(cmdExcluirOP, 2, 1);
    connect(cmdIncluirOP, &QPushButton::clicked, this, &frmCadZonasDeTempo::IncluirOperador);
    connect(cmdExcluirOP, &QPushButton::clicked, this, &frmCadZonasDeTempo::ExcluirOperador);
}

// Locks the whole page through its frame, both grids and the open panel included.
void frmCadZonasDeTempo::BloquearCampos(bool bloquear)
{
    Vinculos.Habilitar(!bloquear);
    fraPrincipal->setEnabled(!bloquear);
}

// Opening the panel freezes the interval grid and hides its buttons, so the edited row cannot be
// replaced or deleted before Ok or Cancelar. The operator group stays usable meanwhile.
void frmCadZonasDeTempo::ExibirEdicaoFaixa(bool exibir)
{
    fraEditaZT->setVisible(exibir);
    cmdOk->setDefault(exibir);
    grdZT->setEnabled(!exibir);
    for (auto *b : { cmdIncluir, cmdEditar, cmdExcluir })
        b->setVisible(!exibir);
    if (exibir)
        mskInicio->setFocus();
}

// The row after the last interval serves for insertion and has nothing to edit or delete.
void frmCadZonasDeTempo::AtualizarBotoesGrade()
{
    const bool faixa = !m_cadastro.Faixas().LinhaDeInsercao(LinhaSelecionada(*grdZT));
    cmdEditar->setEnabled(faixa);
    cmdExcluir->setEnabled(faixa);
}

// Ends with an explicit button update, because selecting the same row again may emit no signal
// after the intervals have changed.
void frmCadZonasDeTempo::SelecionarLinha(int linha)
{
    grdZT->selectionModel()->setCurrentIndex(m_cadastro.Faixas().index(linha, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    AtualizarBotoesGrade();
}

// Loads the intervals before selecting row 0, then closes the panel and locks the page. Editando
// or OnAddNewClick unlocks it.
void frmCadZonasDeTempo::Read()
{
    frmCadastro::Read();
    m_cadastro.Read();
    SelecionarLinha(0);
    ExibirEdicaoFaixa(false);
    BloquearCampos(true);
}

void frmCadZonasDeTempo::Clear()
{
    frmCadastro::Clear();
    ExibirEdicaoFaixa(false);
    m_cadastro.Clear();
    SelecionarLinha(0);
    BloquearCampos(true);
}

void frmCadZonasDeTempo::Editando()
{
    frmCadastro::Editando();
    BloquearCampos(false);
}

void frmCadZonasDeTempo::OnAddNewClick()
{
    // The page must be enabled before the description can take the focus.
    BloquearCampos(false);
    txtDescricao->setFocus();
}

void frmCadZonasDeTempo::BeforeUpdate(bool &cancelar)
{
    // The typed description has to reach lBar() before m_cadastro validates the record.
    Vinculos.Gravar(lBar());
    m_cadastro.BeforeUpdate(cancelar);
    if (cancelar)
        txtDescricao->setFocus();
}

void frmCadZonasDeTempo::Update()
{
    // An interval still in the editor is dropped.
    ExibirEdicaoFaixa(false);
    frmCadastro::Update();
    BloquearCampos(true);
}

ErroBanco frmCadZonasDeTempo::GravarDependentes(ContextoGravacao &contexto)
{
    return m_cadastro.GravarDependentes(contexto);
}

// Makes the page editable again before passing the error on, so the rejected values can be
// corrected.
void frmCadZonasDeTempo::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    BloquearCampos(false);
    m_cadastro.OnUpdateError(erro, tratado);
}

void frmCadZonasDeTempo::OnDeleteError(const ErroCadastro &erro, bool &tratado)
{
    m_cadastro.OnDeleteError(erro, tratado);
}

// Starts a new interval with blank times and no days ticked, so nothing is carried over from the
// last one edited.
void frmCadZonasDeTempo::Incluir()
{
    // -1 marks a new interval; Ok turns it into a row number when the user confirms.
    LinhaEmEdicao = -1;
    SelecionarLinha(m_cadastro.Faixas().Quantidade());
    mskInicio->clear();
    mskFim->clear();
    for (auto *c : chkDias)
        c->setChecked(false);
    ExibirEdicaoFaixa(true);
}

void frmCadZonasDeTempo::EditarFaixa()
{
    const int linha = LinhaSelecionada(*grdZT);
    if (m_cadastro.Faixas().LinhaDeInsercao(linha))
        return;
    LinhaEmEdicao = linha;
    const FaixaZona f = m_cadastro.Faixa(linha);
    // The hh:mm format pads with zeros, so five past eight becomes 08:05 and fills the mask place
    // by place.
    mskInicio->setText(f.inicio.toString(QStringLiteral("hh:mm")));
    mskFim->setText(f.fim.toString(QStringLiteral("hh:mm")));
    for (int i = 0; i < 8; ++i)
        chkDias[i]->setChecked(f.dias[static_cast<size_t>(i)]);
    ExibirEdicaoFaixa(true);
}

// Gathers times and days, has m_cadastro check and store them, and closes the panel only when the
// result is 0.
void frmCadZonasDeTempo::Ok()
{
    std::array<bool, 8> dias {};
    for (int i = 0; i < 8; ++i)
        dias[static_cast<size_t>(i)] = chkDias[i]->isChecked();
    // With 4 intervals, a new one goes to row 4 and an edit of row 2 stays at 2. The row is worked
    // out before the confirmation, because the count may have grown by the time it is selected
    // below.
    const int linha = LinhaEmEdicao < 0 ? m_cadastro.Faixas().Quantidade() : LinhaEmEdicao;
    // displayText keeps the underscores of unfilled places, so a half-typed time arrives as 08:__,
    // whereas text would drop them and give 08: instead.
    const qint32 recusa
        = m_cadastro.ConfirmarFaixa(linha, mskInicio->displayText(), mskFim->displayText(), dias);
    // Code 2228 sends the user to the end time; any other refusal goes to the start time. The
    // panel stays open in both cases.
    if (recusa == 2228)
        mskFim->setFocus();
    else if (recusa != 0)
        mskInicio->setFocus();
    if (recusa != 0)
        return;
    ExibirEdicaoFaixa(false);
    SelecionarLinha(linha);
}

void frmCadZonasDeTempo::ExcluirFaixa()
{
    const int linha = LinhaSelecionada(*grdZT);
    if (m_cadastro.Faixas().LinhaDeInsercao(linha))
        return;
    // Deleting row 1 of 3 leaves the former row 2 selected as row 1; deleting row 2 of 3 selects
    // row 2, which is now the insertion row.
    m_cadastro.ExcluirFaixa(linha);
    // The same row number: the next interval, or the insertion row.
    SelecionarLinha(linha);
}

void frmCadZonasDeTempo::IncluirOperador()
{
    // Without a selection nullopt is passed, since currentData would otherwise convert to 0 and
    // look like a code. The result is not used, as there is no panel to keep open or close and the
    // grid shows the model directly.
    const bool escolhido = cboOperadores->currentIndex() >= 0;
    (void)m_cadastro.IncluirOperador(
        escolhido ? std::optional<qint32>(cboOperadores->currentData().toInt()) : std::nullopt,
        cboOperadores->currentText());
}

void frmCadZonasDeTempo::ExcluirOperador()
{
    m_cadastro.ExcluirOperador(LinhaSelecionada(*grdOperadores));
}
