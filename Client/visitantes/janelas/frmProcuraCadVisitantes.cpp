/*
 * Lets the operator search the visitor register by one criterion and open a match, or start a new
 * visitor. The grid doubles as the window's memory: row 0 carries the column titles, matches start
 * at row 1 and an empty row closes the list. procurar empties the grid, asks ProcuraVisitantes and
 * writes the rows; SelecionarVisitante later reads the person's code back from the hidden first
 * column and passes it to frmCadVisitantes. The result is kept nowhere else, so these methods have
 * to agree on that layout.
 */
#include "frmProcuraCadVisitantes.h"

#include "CCadastroVisitantes.h"
#include "ContextoCliente.h"
#include "CriarControle.h"
#include "MensagensVisitantes.h"
#include "ProcuraVisitantes.h"
#include "frmCadVisitantes.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr qint32 kTituloProcuraVisitantes = 12801;
constexpr qint32 kSelecionarPor = 12802;
constexpr qint32 kProcurarPor = 12803;
constexpr qint32 kRegistrosEncontrados = 12804;
constexpr qint32 kProcurarVisitantes = 12805;
constexpr qint32 kSelecionarVisitante = 12806;
constexpr qint32 kNovoVisitante = 12807;
constexpr qint32 kCartaoInvalidoProcura = 212;
constexpr qint32 kNaoEncontradoProcura = 2065;
constexpr qint32 kTituloProduto = 1;
// The hidden code column plus one column per entry of kTitulosProcura. The loops index the title
// and cell lists up to this number, so it has to change together with them.
constexpr int kColunasProcura = 4;
// The titles of the name, document and company columns.
constexpr qint32 kTitulosProcura[] = { 12808, 12809, 12810 };

} // namespace

frmProcuraCadVisitantes::frmProcuraCadVisitantes(ContextoCliente &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmProcuraCadVisitantes"));
    modInternacional::DefinirTag(*this, kTituloProcuraVisitantes);
    auto *rotuloSelecionar = CriarControle<QLabel>(this, "lblSelecionarPor", kSelecionarPor);
    cboSelecionarPor = CriarControle<QComboBox>(this, "cboSelecionarPor");
    auto *rotuloProcurar = CriarControle<QLabel>(this, "lblProcurarPor", kProcurarPor);
    txtProcurarPor = CriarControle<QLineEdit>(this, "txtProcurarPor");
    txtProcurarPor->setMaxLength(255);
    txtProcurarPor->installEventFilter(this);
    cmdProcurar = CriarControle<QPushButton>(this, "cmdProcurar", kProcurarVisitantes);
    // Enter in the search text presses this button. The two buttons below give up auto-default so
    // that focus on them does not take Enter away from the search.
    cmdProcurar->setDefault(true);
    cmdProcurar->setAutoDefault(true);
    fraRegistrosEncontrados
        = CriarControle<QGroupBox>(this, "fraRegistrosEncontrados", kRegistrosEncontrados);
    grdItensEncontrados
        = CriarControle<QTableWidget>(fraRegistrosEncontrados, "grdItensEncontrados");
    grdItensEncontrados->setColumnCount(kColunasProcura);
    grdItensEncontrados->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItensEncontrados->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItensEncontrados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both real headers are hidden because the titles are ordinary cells in row 0, written by
    // PrepararGrade.
    grdItensEncontrados->horizontalHeader()->hide();
    grdItensEncontrados->verticalHeader()->hide();
    cmdSelecionar = CriarControle<QPushButton>(
        fraRegistrosEncontrados, "cmdSelecionar", kSelecionarVisitante);
    cmdNovo = CriarControle<QPushButton>(fraRegistrosEncontrados, "cmdNovo", kNovoVisitante);
    for (QPushButton *b : { cmdSelecionar, cmdNovo })
        b->setAutoDefault(false);

    auto *topo = new QGridLayout;
    topo->addWidget(rotuloSelecionar, 0, 0);
    topo->addWidget(rotuloProcurar, 0, 1);
    topo->addWidget(cboSelecionarPor, 1, 0);
    topo->addWidget(txtProcurarPor, 1, 1);
    topo->addWidget(cmdProcurar, 1, 2);
    topo->setColumnStretch(1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdSelecionar);
    botoes->addWidget(cmdNovo);
    auto *moldura = new QVBoxLayout(fraRegistrosEncontrados);
    moldura->addWidget(grdItensEncontrados);
    moldura->addLayout(botoes);
    auto *coluna = new QVBoxLayout(this);
    coluna->addLayout(topo);
    coluna->addWidget(fraRegistrosEncontrados);

    connect(cmdProcurar, &QPushButton::clicked, this, &frmProcuraCadVisitantes::procurar);
    connect(
        cmdSelecionar, &QPushButton::clicked, this, &frmProcuraCadVisitantes::SelecionarVisitante);
    connect(grdItensEncontrados, &QTableWidget::cellDoubleClicked, this,
        &frmProcuraCadVisitantes::SelecionarVisitante);
    connect(cmdNovo, &QPushButton::clicked, this, &frmProcuraCadVisitantes::novo);

    modInternacional::TraduzirFormulario(*this);
    // Sorted in the chosen language, the window opens on the name wherever
    // it falls.
    for (const auto &[texto, campo] : CCadastroVisitantes::ItensComboProcura())
        cboSelecionarPor->addItem(texto, campo);
    // Sorting moves the entries, so the starting one is found by its field value afterwards and
    // not by position.
    cboSelecionarPor->model()->sort(0);
    cboSelecionarPor->setCurrentIndex(cboSelecionarPor->findData(CCadastroVisitantes::CampoNome));
    resize(600, 400);
    setFixedSize(size());
    // The empty grid has to exist before the titles go in. The widths set here are provisional, as
    // the layout has not run yet; showEvent sets them again.
    LimparGrade();
    PrepararGrade();
}

void frmProcuraCadVisitantes::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Forces the layout now, so that PrepararGrade measures the viewport at its final width.
    layout()->activate();
    PrepararGrade();
    txtProcurarPor->setFocus();
}

bool frmProcuraCadVisitantes::eventFilter(QObject *objeto, QEvent *evento)
{
    // Swallows a key press whose text is nothing but what SemAspas strips. Keys without text, such
    // as the arrows, go through.
    if (objeto == txtProcurarPor && evento->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent *>(evento)->text();
        if (!t.isEmpty() && ProcuraVisitantes::SemAspas(t).isEmpty())
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Writes the titles into row 0 and shares out the width. It can be called repeatedly: setItem
// replaces and deletes the earlier cell, and rows below the titles are left alone.
void frmProcuraCadVisitantes::PrepararGrade()
{
    QStringList titulos { QStringLiteral("COD_PESSOA") };
    for (const qint32 titulo : kTitulosProcura)
        titulos << modInternacional::CarregarTexto(titulo);
    if (grdItensEncontrados->rowCount() < 1)
        grdItensEncontrados->setRowCount(1);
    for (int c = 0; c < kColunasProcura; ++c)
        grdItensEncontrados->setItem(0, c, new QTableWidgetItem(titulos.at(c)));
    // The code column is there for the window, not for the operator: hidden
    // rather than one pixel wide, where its title showed as "…".
    const int terco = (grdItensEncontrados->viewport()->width() - 1) / 3;
    grdItensEncontrados->setColumnHidden(0, true);
    // The three visible columns share one pixel less than the viewport, rounded down, so together
    // they never overflow it: a width of 600 gives 599 / 3 = 199 each, 597 in all.
    for (int c = 1; c < kColunasProcura; ++c)
        grdItensEncontrados->setColumnWidth(c, terco);
}

void frmProcuraCadVisitantes::LimparGrade()
{
    // Cutting back to two rows drops earlier matches but keeps the titles in row 0; row 1 is then
    // overwritten with blanks.
    grdItensEncontrados->setRowCount(2);
    for (int c = 0; c < kColunasProcura; ++c)
        grdItensEncontrados->setItem(1, c, new QTableWidgetItem);
    // The empty last row is current but not painted as chosen.
    grdItensEncontrados->selectionModel()->setCurrentIndex(
        grdItensEncontrados->model()->index(1, 0), QItemSelectionModel::Clear);
}

void frmProcuraCadVisitantes::procurar()
{
    // Cleared before the search, so any outcome other than a match leaves an empty grid and no
    // stale visitor to open.
    LimparGrade();
    const qint32 criterio = cboSelecionarPor->currentData().toInt();
    auto servico = CCadastroVisitantes::DoPrograma(m_contexto, modGlobal::CaixaMensagem());
    const auto r = ProcuraVisitantes::Procurar(*servico, txtProcurarPor->text(), criterio);
    switch (r.resposta) {
    case ProcuraVisitantes::Resposta::CartaoInvalido:
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kCartaoInvalidoProcura),
            modGlobal::vbCritical, QString());
        txtProcurarPor->clear();
        txtProcurarPor->setFocus();
        return;
    case ProcuraVisitantes::Resposta::NaoEncontrado:
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kNaoEncontradoProcura),
            modGlobal::vbInformation, modInternacional::CarregarTexto(kTituloProduto));
        return;
    case ProcuraVisitantes::Resposta::Falhou:
        MostrarErroVisitantes(r.numeroErro, r.descricaoErro);
        return;
    case ProcuraVisitantes::Resposta::Encontrou:
        break;
    }
    for (const VisitantePtr &v : r.visitantes) {
        // The last row is always the blank one: the visitor goes there and a new blank row is
        // added below. With three matches the grid ends with five rows: titles, rows 1 to 3, and
        // blank row 4.
        const int linha = grdItensEncontrados->rowCount() - 1;
        const QStringList celulas { QString::number(v->CodigoDaPessoa()), v->Nome(), v->Documento(),
            v->Empresa() };
        for (int c = 0; c < kColunasProcura; ++c)
            grdItensEncontrados->setItem(linha, c, new QTableWidgetItem(celulas.at(c)));
        grdItensEncontrados->insertRow(linha + 1);
        for (int c = 0; c < kColunasProcura; ++c)
            grdItensEncontrados->setItem(linha + 1, c, new QTableWidgetItem);
    }
    // The first match becomes current, so cmdSelecionar works at once without a click in the grid.
    grdItensEncontrados->setCurrentCell(1, 0);
}

// Serves both the button and the double click, and works from the current row, not from the cell
// clicked.
void frmProcuraCadVisitantes::SelecionarVisitante()
{
    const int linha = grdItensEncontrados->currentRow();
    if (linha < 0 || grdItensEncontrados->currentColumn() < 0)
        return;
    grdItensEncontrados->setCurrentCell(linha, 0);
    const QTableWidgetItem *celula = grdItensEncontrados->item(linha, 0);
    bool numero = false;
    // The number test is what keeps the title row and the blank row from opening anything:
    // "COD_PESSOA" and an empty text both fail to convert, and the method returns quietly.
    const qint32 codigo = celula ? celula->text().trimmed().toInt(&numero) : 0;
    if (!numero)
        return;
    // The visitor window is a local object, so it exists only until ExibirVisitante returns.
    frmCadVisitantes janela(m_contexto, this);
    janela.ExibirVisitante(codigo, true);
}

void frmProcuraCadVisitantes::novo()
{
    frmCadVisitantes janela(m_contexto, this);
    janela.InserirNovoVisitante();
}
