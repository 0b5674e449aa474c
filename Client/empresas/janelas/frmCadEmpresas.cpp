/*
 * Mirrors one company on a page of text boxes and a grid of linked employers. A table binds the
 * boxes to their columns, while the grid is redrawn from the logic's employer list whenever a
 * record is read, cleared or begun. The grid's buttons change that list first and redraw
 * afterwards, so the list is the one source and rows are never edited alone. The blank last row
 * stands for no employer, and the code for the current row keeps it from being removed.
 */
#include "frmCadEmpresas.h"

#include "IContextoRep.h"
#include "frmCadEmpresasRep.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>

namespace {

constexpr qint32 kTituloCadEmpresas = 601;
constexpr int kTamanhoObservacao = 255;

// A box of the window after its description: the column it is bound to
// and how the column is written.
struct CaixaEmpresa
{
    // A pointer to a member, not to a box: the table is built before a window exists, and each
    // window applies it to its own boxes.
    QLineEdit *Ui::PaginaEmpresa::*caixa;
    const char *coluna;
    VinculoCampos::Tipo tipo;
};

using T = VinculoCampos::Tipo;
using P = Ui::PaginaEmpresa;
// In the window's order.
const CaixaEmpresa CaixasEmpresa[] = {
    { &P::txtCNPJ, "CNPJ", T::DigitadoOuNulo },
    { &P::txtEndereco, "Endereco", T::Aparado },
    { &P::txtCEP, "CEP", T::AparadoOuNulo },
    { &P::txtComplemento, "Complemento", T::Aparado },
    { &P::txtCidade, "Cidade", T::Aparado },
    { &P::txtUF, "UF", T::Maiusculas },
    { &P::txtTelefone, "Telefone", T::NuloSeVazio },
    { &P::txtTelefone2, "Telefone2", T::NuloSeVazio },
    { &P::txtFax, "Fax", T::NuloSeVazio },
    { &P::txtContato, "Contato", T::Aparado },
    { &P::txtEmail, "Email", T::Aparado },
};
constexpr qint32 kColunaEmpresaRep = 335;
constexpr qint32 kColunaDocumentoRep = 13697;

} // namespace

frmCadEmpresas::frmCadEmpresas(IContextoRep &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmCadEmpresas"));
    modInternacional::DefinirTag(*this, kTituloCadEmpresas);

    setupUi(fraPrincipal);
    // The corporate name is the description; the logic writes it trimmed,
    // after its check on the text as typed.
    VincularDescricao(txtDescricao);
    for (const CaixaEmpresa &c : CaixasEmpresa) {
        QLineEdit *caixa = this->*c.caixa;
        Vinculos.Adicionar(QString::fromLatin1(c.coluna), caixa, c.tipo);
        SelecionarAoFocar(caixa);
    }
    // The state's two letters, upper case as typed, stored trimmed.
    Vinculos.Transformar(QStringLiteral("UF"),
        [](const QVariant &v) { return QVariant(v.toString().trimmed()); }, {});

    Vinculos.Adicionar(QStringLiteral("Observacao"), txtObservacao, T::Aparado);
    // The column holds 255 characters: no more can be typed or pasted.
    connect(txtObservacao, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = txtObservacao->toPlainText();
        if (texto.size() <= kTamanhoObservacao)
            return;
        // Setting the text would fire textChanged again inside this handler. A paste that makes
        // 300 characters is cut to the first 255, and since setPlainText puts the cursor at the
        // start, it is moved back to the end.
        const QSignalBlocker bloqueio(txtObservacao);
        txtObservacao->setPlainText(texto.left(kTamanhoObservacao));
        txtObservacao->moveCursor(QTextCursor::End);
    });
    // The grid needs its columns before the register opens, so that a Read during the opening has
    // cells to fill.
    PrepararEmpresasRep();

    Abrir(kTituloCadEmpresas, QSize(640, 0));
    setFixedSize(size());
}

void frmCadEmpresas::BloquearCampos(bool bloquear)
{
    Vinculos.Habilitar(!bloquear);
    btnAddEmpresa->setEnabled(!bloquear);
    grdEmpresasRep->setEnabled(!bloquear);
}

void frmCadEmpresas::FocarDescricao()
{
    if (Cadastro().CampoRecusado() == CadastroEmpresas::Campo::CNPJ)
        txtCNPJ->setFocus();
    else
        txtDescricao->setFocus();
}

void frmCadEmpresas::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    // The base decides first whether the error is handled; the focus moves only then, to the box
    // the logic refused.
    frmCadastroLogica::OnUpdateError(erro, tratado);
    if (tratado)
        FocarDescricao();
}

void frmCadEmpresas::PrepararEmpresasRep()
{
    grdEmpresasRep->setColumnCount(3);
    grdEmpresasRep->setHorizontalHeaderLabels({ modInternacional::CarregarTexto(kColunaEmpresaRep),
        modInternacional::CarregarTexto(kColunaDocumentoRep), QStringLiteral("Cei") });
    grdEmpresasRep->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdEmpresasRep->setColumnWidth(0, 230);
    grdEmpresasRep->setColumnWidth(1, 230);
    grdEmpresasRep->horizontalHeader()->setStretchLastSection(true);
    connect(btnAddEmpresa, &QPushButton::clicked, this, &frmCadEmpresas::AdicionarEmpresa);
    connect(btnRemoverEmpresa, &QPushButton::clicked, this, &frmCadEmpresas::RemoverEmpresa);
    // Mouse and keyboard alike move the current row.
    connect(grdEmpresasRep, &QTableWidget::currentCellChanged, this,
        [this](int linha) { LinhaAtual(linha); });
    Frame1->setVisible(Cadastro().ComGerenciador());
    Ajusta_Grid();
}

void frmCadEmpresas::Ajusta_Grid()
{
    // Rebuilding moves the current cell, and LinhaAtual would then run on a half-filled grid. With
    // the signals held it does not run at all, so the remove button is set by hand at the end.
    const QSignalBlocker bloqueio(grdEmpresasRep);
    const auto &empresas = Cadastro().EmpresasRep;
    grdEmpresasRep->clearContents();
    // Two employers give three rows: 0 and 1 filled, 2 blank. With no employers the blank row is
    // still there.
    grdEmpresasRep->setRowCount(static_cast<int>(empresas.size()) + 1);
    // The last row stays empty, its cells there but blank.
    for (int i = 0; i <= empresas.size(); ++i) {
        const bool vazia = i == empresas.size();
        const auto e = vazia ? EmpregadoresRep::Empregador {} : empresas.at(i);
        const QString celulas[] = { e.razaoSocial, e.documento, e.cei };
        for (int coluna = 0; coluna < 3; ++coluna) {
            auto *item = new QTableWidgetItem(celulas[coluna]);
            item->setTextAlignment(
                coluna == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            grdEmpresasRep->setItem(i, coluna, item);
        }
    }
    grdEmpresasRep->setCurrentCell(static_cast<int>(empresas.size()), 0);
    btnRemoverEmpresa->setEnabled(false);
}

void frmCadEmpresas::LinhaAtual(int linha)
{
    if (linha >= 0)
        grdEmpresasRep->selectRow(linha);
    // With three rows, 0 and 1 allow a removal; 2 is the blank row and -1 means no current row, so
    // both turn the button off.
    btnRemoverEmpresa->setEnabled(linha >= 0 && linha < grdEmpresasRep->rowCount() - 1);
}

void frmCadEmpresas::AdicionarEmpresa()
{
    frmCadEmpresasRep picker(m_contexto, this, Cadastro().CodigoAtual());
    // No value back from the picker leaves the list and the grid as they were.
    if (const auto escolhidos = picker.AbrirJanela()) {
        Cadastro().DefinirEmpresasRep(*escolhidos);
        Ajusta_Grid();
    }
}

void frmCadEmpresas::RemoverEmpresa()
{
    const int linha = grdEmpresasRep->currentRow();
    // The same limits as the button's, checked again because the row is about to index the
    // employer list.
    if (linha < 0 || linha >= grdEmpresasRep->rowCount() - 1)
        return;
    Cadastro().RemoverEmpresaRep(linha);
    Ajusta_Grid();
    // The row number is kept, so the employer that moved up becomes current. Removing row 0 of two
    // employers stays on 0; removing row 1 leaves two rows and lands on 1, the blank one.
    const int proxima = std::min(linha, grdEmpresasRep->rowCount() - 1);
    grdEmpresasRep->setCurrentCell(proxima, 0);
    // Called directly because setCurrentCell signals nothing when the cell was already current, as
    // when the blank row follows the removal.
    LinhaAtual(proxima);
}

void frmCadEmpresas::Read()
{
    // The base goes first: the grid is drawn from the employers the logic holds after its own
    // Read.
    frmCadastroLogica::Read();
    Ajusta_Grid();
}

void frmCadEmpresas::Clear()
{
    frmCadastroLogica::Clear();
    Ajusta_Grid();
}

void frmCadEmpresas::OnAddNewClick()
{
    frmCadastroLogica::OnAddNewClick();
    Ajusta_Grid();
}
