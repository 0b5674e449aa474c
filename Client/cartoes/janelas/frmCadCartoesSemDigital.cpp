/*
 * Shows the list held by m_lista in a one-column grid and lets the user add or remove cards. A
 * grid row number is also the index in that list, with an empty row after the last card until the
 * list is full. Incluir and Excluir change the list first and redraw the grid and the totals only
 * once that has succeeded. The buttons follow the input: typed text enables adding and turns
 * removal off, and a selected card enables removal.
 */
#include "frmCadCartoesSemDigital.h"

#include "ApoioCadastro.h"
#include "CampoNumeroCartao.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>

#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr qint32 kTituloSemDigital = 6300;
constexpr qint32 kNumeroDoCartaoSemDigital = 6301;
constexpr qint32 kNaoCadastrado = 6302;
constexpr qint32 kJaIncluido = 6303;
constexpr qint32 kLimiteAtingido = 6305;
// The grid's column, 1800 twips.
constexpr int kLarguraColuna = 120;

} // namespace

frmCadCartoesSemDigital::frmCadCartoesSemDigital(IContextoCadastro &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_lista(contexto)
{
    setObjectName(QStringLiteral("frmCadCartoesSemDigital"));
    modInternacional::DefinirTag(*this, kTituloSemDigital);
    setupUi(this);
    grdCartoes->setColumnCount(1);
    grdCartoes->setColumnWidth(0, kLarguraColuna);
    grdCartoes->setHorizontalHeaderLabels(
        { modInternacional::CarregarTexto(kNumeroDoCartaoSemDigital) });
    // Dropped when the card is added: "007" is card 7.
    txtCartao->ManterZeros(true);

    connect(cmdIncluir, &QPushButton::clicked, this, &frmCadCartoesSemDigital::Incluir);
    connect(cmdExcluir, &QPushButton::clicked, this, &frmCadCartoesSemDigital::Excluir);
    connect(cmdFechar, &QPushButton::clicked, this, &QDialog::close);
    // The empty last row gives -1, so selecting it leaves removal disabled.
    connect(grdCartoes, &QTableWidget::itemSelectionChanged, this,
        [this] { cmdExcluir->setEnabled(LinhaSelecionada() >= 0); });
    connect(txtCartao, &QLineEdit::textChanged, this, [this](const QString &texto) {
        cmdIncluir->setEnabled(!texto.isEmpty());
        if (!texto.isEmpty())
            cmdExcluir->setEnabled(false);
    });

    // A failed load is reported and the window still opens, filled with whatever m_lista holds.
    if (const auto erro = m_lista.Carregar(); !erro.ok())
        MostrarErroBanco(erro);
    Preencher();
    modInternacional::TraduzirFormulario(*this);
    // The title and the totals are written after the translation, so theirs is the last word on
    // those texts; the size is taken last, when the texts are in place.
    setWindowTitle(modInternacional::CarregarTexto(kTituloSemDigital));
    AtualizarTotais();
    resize(sizeHint());
}

void frmCadCartoesSemDigital::Preencher()
{
    const QStringList &cartoes = m_lista.Cartoes();
    const bool cheia = cartoes.size() >= CartoesSemDigital::MaximoListado;
    // With 3 cards the grid gets 4 rows, and value(3) below yields an empty text for the last one.
    // At MaximoListado cards the empty row is left out.
    grdCartoes->setRowCount(static_cast<int>(cartoes.size()) + (cheia ? 0 : 1));
    // The grid owns the items and deletes the one it replaces, so refilling leaks nothing.
    for (int i = 0; i < grdCartoes->rowCount(); ++i)
        grdCartoes->setItem(i, 0, new QTableWidgetItem(cartoes.value(i)));
}

int frmCadCartoesSemDigital::LinhaSelecionada() const
{
    // selectedRows lists rows whose columns are all selected; with a single column, one selected
    // cell is enough.
    const auto selecionadas = grdCartoes->selectionModel()->selectedRows();
    if (selecionadas.isEmpty())
        return -1;
    const int linha = selecionadas.first().row();
    // With 3 cards, rows 0 to 2 are returned as they are and row 3, the empty one, becomes -1.
    return linha < m_lista.Cartoes().size() ? linha : -1;
}

void frmCadCartoesSemDigital::AtualizarTotais()
{
    lblTotal->setText(m_lista.TextoTotal());
    if (m_lista.NoLimite()) {
        lblLimite->setText(modInternacional::CarregarTexto(kLimiteAtingido));
        // The other branch does not enable the box again. Excluir does so before it calls this
        // method, so a list still at its limit ends with the box disabled.
        txtCartao->setEnabled(false);
    } else {
        lblLimite->clear();
    }
}

void frmCadCartoesSemDigital::Incluir()
{
    const auto erroCaixa = [](qint32 texto) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(texto), modGlobal::vbCritical,
            modInternacional::CarregarTexto(kTituloSemDigital));
    };
    platform::database::ErroBanco erro;
    // An unregistered card or a database error returns at once and keeps the typed number for
    // another try. A card added now or already listed goes on to the clearing below.
    switch (m_lista.Incluir(txtCartao->text(), &erro)) {
    case CartoesSemDigital::Inclusao::NaoCadastrado:
        erroCaixa(kNaoCadastrado);
        return;
    case CartoesSemDigital::Inclusao::Falhou:
        MostrarErroBanco(erro);
        return;
    case CartoesSemDigital::Inclusao::JaIncluido:
        erroCaixa(kJaIncluido);
        break;
    case CartoesSemDigital::Inclusao::Incluido:
        Preencher();
        AtualizarTotais();
        break;
    }
    txtCartao->clear();
    cmdIncluir->setEnabled(false);
}

void frmCadCartoesSemDigital::Excluir()
{
    const int linha = LinhaSelecionada();
    if (linha < 0)
        return;
    platform::database::ErroBanco erro;
    if (!m_lista.Excluir(linha, &erro)) {
        MostrarErroBanco(erro);
        return;
    }
    Preencher();
    // Must come before AtualizarTotais, which may disable the box again.
    txtCartao->setEnabled(true);
    AtualizarTotais();
    // After the refill the same row may show the next card, so another removal needs a new
    // selection.
    cmdExcluir->setEnabled(false);
}
