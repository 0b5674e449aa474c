/*
 * Shows the record picker on screen and turns the operator's actions into calls on a
 * FormularioSelecaoRegistro, which holds the state and decides. Mostrar builds a new one for each
 * run, fills the controls from it and then runs the dialog. Each slot changes that state first and
 * then copies the affected part back to the controls, so the grids are never the source of a
 * result. Searches and an accepted OK reach the owner through the same object. The owner must
 * outlive the dialog's use, since it is held by pointer and supplies the texts, limits and
 * visibility options.
 */
#include "frmSelecaoRegistro.h"

#include "GradeTextos.h"

#include "CVelBarCadastro.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The sizes the window was drawn with, in twips (15 to a pixel at the usual
// 96 dots per inch); the layouts grow a control past them when its text in
// the chosen language needs more.
constexpr int px(int twips)
{
    // Whole-number division, so a remainder is lost: px(5685) gives 379 and px(1065) gives 71.
    return twips / 15;
}

QTableWidget *grade(QGroupBox *moldura, const char *nome)
{
    QTableWidget *g = CriarGradeTextos(moldura, nome);
    g->setMinimumSize(px(5685), px(2070));
    g->setShowGrid(false);
    // The area without rows in the grids' blue; the rows stay readable.
    g->setStyleSheet(
        QStringLiteral("QTableWidget { background-color: rgb(58, 110, 165); }"
                       "QTableWidget::item { background-color: white; color: black; }"
                       "QTableWidget::item:selected { background-color: palette(highlight);"
                       " color: palette(highlighted-text); }"));
    // The layout belongs to the frame, which then places the grid and keeps it inside its title
    // and border.
    auto *caixa = new QVBoxLayout(moldura);
    caixa->addWidget(g);
    return g;
}

QDateTimeEdit *seletorData(QWidget *pai, const char *nome)
{
    auto *d = new QDateTimeEdit(pai);
    d->setObjectName(QLatin1String(nome));
    // Shows minutes but no seconds, in step with the period's starting values, which are cut to
    // the minute.
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    d->setCalendarPopup(true);
    d->setMinimumWidth(px(1920));
    return d;
}

QPushButton *botao(QWidget *pai, const char *nome)
{
    auto *b = new QPushButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setMinimumWidth(px(1065));
    // No button answers Enter: in the search text it runs the search.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

frmSelecaoRegistro::frmSelecaoRegistro(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSelecaoRegistro"));
    lblSelecionarPor = new QLabel(this);
    lblSelecionarPor->setObjectName(QStringLiteral("lblSelecionarPor"));
    cboSelecionarPor = new QComboBox(this);
    cboSelecionarPor->setObjectName(QStringLiteral("cboSelecionarPor"));
    lblProcurarPor = new QLabel(this);
    lblProcurarPor->setObjectName(QStringLiteral("lblProcurarPor"));
    txtProcurarPor = new QLineEdit(this);
    txtProcurarPor->setObjectName(QStringLiteral("txtProcurarPor"));
    // Limits what can be typed or pasted to 100 characters, before any trimming by the search.
    txtProcurarPor->setMaxLength(100);
    cmdProcurar = botao(this, "cmdProcurar");
    // There is no text yet; from here on the state's ProcurarHabilitado decides whether the button
    // is on.
    cmdProcurar->setEnabled(false);
    chkSelecionarTodos = new QCheckBox(this);
    chkSelecionarTodos->setObjectName(QStringLiteral("chkSelecionarTodos"));
    // A mnemonic in a label's caption moves the focus to its buddy, the field beside it.
    lblSelecionarPor->setBuddy(cboSelecionarPor);
    lblProcurarPor->setBuddy(txtProcurarPor);

    fraRegistrosEncontrados = new QGroupBox(this);
    fraRegistrosEncontrados->setObjectName(QStringLiteral("fraRegistrosEncontrados"));
    grdRegistrosEncontrados = grade(fraRegistrosEncontrados, "grdRegistrosEncontrados");
    fraRegistrosSelecionados = new QGroupBox(this);
    fraRegistrosSelecionados->setObjectName(QStringLiteral("fraRegistrosSelecionados"));
    grdRegistrosSelecionados = grade(fraRegistrosSelecionados, "grdRegistrosSelecionados");

    criarPeriodo();

    cmdOK = botao(this, "cmdOK");
    cmdCancelar = botao(this, "cmdCancelar");

    dispor();
    // Comes last because every control it connects must exist by then.
    conectar();
}

// The period's frame: its start and end side by side.
void frmSelecaoRegistro::criarPeriodo()
{
    fraPeriodo = new QGroupBox(this);
    fraPeriodo->setObjectName(QStringLiteral("fraPeriodo"));
    lblPeriodoInicio = new QLabel(fraPeriodo);
    lblPeriodoInicio->setObjectName(QStringLiteral("lblPeriodoInicio"));
    dtpPeriodoInicio = seletorData(fraPeriodo, "dtpPeriodoInicio");
    lblPeriodoFim = new QLabel(fraPeriodo);
    lblPeriodoFim->setObjectName(QStringLiteral("lblPeriodoFim"));
    lblPeriodoFim->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dtpPeriodoFim = seletorData(fraPeriodo, "dtpPeriodoFim");
    lblPeriodoInicio->setBuddy(dtpPeriodoInicio);
    lblPeriodoFim->setBuddy(dtpPeriodoFim);
    auto *periodo = new QHBoxLayout(fraPeriodo);
    periodo->addWidget(lblPeriodoInicio);
    periodo->addWidget(dtpPeriodoInicio, 1);
    periodo->addSpacing(px(120));
    periodo->addWidget(lblPeriodoFim);
    periodo->addWidget(dtpPeriodoFim, 1);
}

void frmSelecaoRegistro::dispor()
{
    auto *procura = new QGridLayout;
    procura->addWidget(lblSelecionarPor, 0, 0);
    // Spans the columns of both the search text and its button, so the right edges line up.
    procura->addWidget(cboSelecionarPor, 0, 1, 1, 2);
    procura->addWidget(lblProcurarPor, 1, 0);
    procura->addWidget(txtProcurarPor, 1, 1);
    procura->addWidget(cmdProcurar, 1, 2);
    procura->addWidget(chkSelecionarTodos, 2, 1, 1, 2);
    procura->setColumnStretch(1, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancelar);

    auto *janela = new QVBoxLayout(this);
    janela->addLayout(procura);
    janela->addWidget(fraRegistrosEncontrados, 1);
    janela->addWidget(fraRegistrosSelecionados, 1);
    janela->addWidget(fraPeriodo);
    janela->addLayout(botoes);
    // A fixed window, as drawn, sized by what it shows: it shrinks when the
    // period or the "select all" box is hidden.
    janela->setSizeConstraint(QLayout::SetFixedSize);
}

void frmSelecaoRegistro::conectar()
{
    // This signal also comes when code changes the index, not only on the operator's choice;
    // Mostrar blocks it while it fills the list.
    connect(cboSelecionarPor, &QComboBox::currentIndexChanged, this,
        &frmSelecaoRegistro::cboSelecionarPor_Click);
    connect(
        txtProcurarPor, &QLineEdit::textChanged, this, &frmSelecaoRegistro::txtProcurarPor_Change);
    connect(
        txtProcurarPor, &QLineEdit::returnPressed, this, &frmSelecaoRegistro::txtProcurarPor_Enter);
    connect(cmdProcurar, &QPushButton::clicked, this, &frmSelecaoRegistro::cmdProcurar_Click);
    connect(chkSelecionarTodos, &QCheckBox::toggled, this,
        &frmSelecaoRegistro::chkSelecionarTodos_Click);
    // The signal's row and column are dropped; the slots ask the grid for its current row instead.
    connect(grdRegistrosEncontrados, &QTableWidget::cellDoubleClicked, this,
        &frmSelecaoRegistro::grdRegistrosEncontrados_DblClick);
    connect(grdRegistrosSelecionados, &QTableWidget::cellDoubleClicked, this,
        &frmSelecaoRegistro::grdRegistrosSelecionados_DblClick);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelecaoRegistro::cmdOK_Click);
    // Goes straight to reject, so Confirmar does not run and the owner receives nothing from this
    // run.
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

frmSelecaoRegistro::~frmSelecaoRegistro() = default;

void frmSelecaoRegistro::Mostrar(CFormSelecaoRegistros &dono, bool modal)
{
    m_dono = &dono;
    // A new state for each run, so no list, text or mode of an earlier one carries over.
    m_form = std::make_unique<FormularioSelecaoRegistro>(dono);
    // Needs m_dono set. The captions are read again at each run, so changes the caller made since
    // the last one show.
    AplicarTextos();
    m_form->Iniciar(QDateTime::currentDateTime());
    {
        // The state is already right after Iniciar; without the blockers, filling the controls
        // would come back through the slots as if the operator had chosen, and redraw the grids
        // halfway.
        const QSignalBlocker b1(cboSelecionarPor);
        const QSignalBlocker b2(txtProcurarPor);
        const QSignalBlocker b3(chkSelecionarTodos);
        cboSelecionarPor->clear();
        cboSelecionarPor->addItems(m_form->Modos());
        // Index 0 with at least one mode, or -1 with none, which leaves the box without a choice.
        cboSelecionarPor->setCurrentIndex(m_form->ModoAtual());
        txtProcurarPor->clear();
        chkSelecionarTodos->setChecked(false);
    }
    dtpPeriodoInicio->setDateTime(m_form->PeriodoInicio());
    dtpPeriodoFim->setDateTime(m_form->PeriodoFim());
    Espelhar();
    AjustarForm();
    // Comes after AjustarForm because centring needs the final size. The available area leaves out
    // space the desktop reserves, such as a taskbar.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    if (modal) {
        setWindowModality(Qt::ApplicationModal);
        // Blocks until the window closes; by then an accepted OK has already given the owner its
        // results.
        exec();
    } else {
        // Set explicitly because an earlier modal run leaves its modality on the window.
        setWindowModality(Qt::NonModal);
        show();
    }
}

QString frmSelecaoRegistro::ValorChaveSelecionado(int indice) const
{
    // No state exists before the first Mostrar, so the answer is an empty text then.
    return m_form ? m_form->ValorChaveSelecionado(indice) : QString();
}

void frmSelecaoRegistro::AjustarForm()
{
    const bool periodo = m_dono && m_dono->PeriodoVisivel;
    chkSelecionarTodos->setChecked(false);
    chkSelecionarTodos->setVisible(m_dono && m_dono->PermiteSelecionarTodos);
    fraPeriodo->setVisible(periodo);
    // The buttons follow the period, or take its place; the window fits.
    layout()->activate();
}

void frmSelecaoRegistro::AplicarTextos()
{
    const auto &c = *m_dono;
    setWindowTitle(c.Captions(1));
    lblSelecionarPor->setText(c.Captions(2));
    lblProcurarPor->setText(c.Captions(3));
    cmdProcurar->setText(c.Captions(4));
    chkSelecionarTodos->setText(c.Captions(5));
    fraRegistrosEncontrados->setTitle(c.Captions(6));
    fraRegistrosSelecionados->setTitle(c.Captions(7));
    grdRegistrosEncontrados->setToolTip(c.Captions(8));
    grdRegistrosSelecionados->setToolTip(c.Captions(9));
    fraPeriodo->setTitle(c.Captions(10));
    lblPeriodoInicio->setText(c.Captions(11));
    lblPeriodoFim->setText(c.Captions(12));
    cmdOK->setText(c.Captions(13));
    cmdCancelar->setText(c.Captions(14));
}

void frmSelecaoRegistro::Espelhar()
{
    PreencherGradeTextos(grdRegistrosEncontrados, m_form->Encontrados());
    PreencherGradeTextos(grdRegistrosSelecionados, m_form->Selecionados());
    // "Select all" turns off the search text, both grids and the button, but not the mode list or
    // the period, which still count on OK.
    const bool procura = m_form->ProcuraHabilitada();
    txtProcurarPor->setEnabled(procura);
    grdRegistrosEncontrados->setEnabled(procura);
    grdRegistrosSelecionados->setEnabled(procura);
    cmdProcurar->setEnabled(m_form->ProcurarHabilitado());
}

void frmSelecaoRegistro::Avisar(FormularioSelecaoRegistro::Aviso aviso)
{
    if (aviso == FormularioSelecaoRegistro::SemAviso)
        return;
    // The notice's number is the index of the text: SelecaoCheia is 3 and shows the owner's
    // Mensagens(3), so the enum and that array must keep the same order.
    modGlobal::CaixaMensagem().Mostrar(
        { m_dono->Mensagens(aviso), modGlobal::vbExclamation, windowTitle(), {}, -1 });
}

void frmSelecaoRegistro::cboSelecionarPor_Click(int indice)
{
    if (!m_form)
        return;
    // Empties both lists in the state, so both grids have to be redrawn.
    m_form->EscolherModo(indice);
    Espelhar();
}

void frmSelecaoRegistro::txtProcurarPor_Change(const QString &texto)
{
    if (!m_form)
        return;
    m_form->DefinirTextoProcura(texto);
    // Typing changes neither list, so only the button is refreshed and the grids are not refilled
    // at each key.
    cmdProcurar->setEnabled(m_form->ProcurarHabilitado());
}

void frmSelecaoRegistro::txtProcurarPor_Enter()
{
    // Enter obeys the button's own rule: a text of blanks only, or "select all" on, starts no
    // search.
    if (m_form && m_form->ProcurarHabilitado())
        cmdProcurar->click();
}

void frmSelecaoRegistro::cmdProcurar_Click()
{
    // Empty when no mode is chosen; the slot then ends without a message.
    const auto r = m_form->Procurar();
    if (!r)
        return;
    if (r->encontrou()) {
        // Only a search that found rows changes the found list; after the other answers the grid
        // rightly keeps showing the earlier rows.
        Espelhar();
        return;
    }
    if (r->resposta == CSRFormaSelecao::Resposta::Falhou) {
        // A failed statement is not an empty result: the operator sees why.
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(7801), modGlobal::vbCritical,
            modGlobal::Erro { NumeroErro(r->erro), r->erro.mensagem }, windowTitle(), -1);
    } else {
        // Also the answer when the text does not suit the column, such as "abc" for a numeric one.
        Avisar(FormularioSelecaoRegistro::NadaEncontrado);
    }
    // The text is selected so that the next key typed replaces it.
    txtProcurarPor->selectAll();
    txtProcurarPor->setFocus();
}

void frmSelecaoRegistro::chkSelecionarTodos_Click(bool marcado)
{
    if (!m_form)
        return;
    // The lists are kept while the box is on, so clearing it gives the operator the same selection
    // back.
    m_form->DefinirSelecionarTodos(marcado);
    Espelhar();
}

void frmSelecaoRegistro::grdRegistrosEncontrados_DblClick()
{
    // The row number is valid for the state's list because the grid was filled from it in the same
    // order; with no current row it is -1, which Selecionar ignores.
    Avisar(m_form->Selecionar(grdRegistrosEncontrados->currentRow()));
    PreencherGradeTextos(grdRegistrosSelecionados, m_form->Selecionados());
}

void frmSelecaoRegistro::grdRegistrosSelecionados_DblClick()
{
    // The state drops the record first and the grid is then refilled from it, which keeps the two
    // in the same order for the next double click.
    m_form->Remover(grdRegistrosSelecionados->currentRow());
    PreencherGradeTextos(grdRegistrosSelecionados, m_form->Selecionados());
}

void frmSelecaoRegistro::cmdOK_Click()
{
    // A date typed and not yet left counts.
    cmdOK->setFocus();
    // The state learns the period only here, since no signal of the date fields is connected. It
    // is passed on even when the frame is hidden, but Confirmar then leaves its order unchecked.
    m_form->DefinirPeriodo(dtpPeriodoInicio->dateTime(), dtpPeriodoFim->dateTime());
    const auto aviso = m_form->Confirmar();
    // The owner already has the results at this point, so accept only closes the window. Any other
    // notice leaves the dialog open with its lists untouched.
    if (aviso == FormularioSelecaoRegistro::SemAviso)
        accept();
    else
        Avisar(aviso);
}
