#include "frmCadEmpresas.h"

#include "IContextoRep.h"
#include "frmCadEmpresasRep.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

constexpr qint32 kTituloCadEmpresas = 601;
constexpr int kTamanhoObservacao = 255;

// A box of the window: its name, its width in characters, its column, how
// the column is written, its label's text, and where it stands: its row,
// its pair of grid columns (0 or 1), and whether it spans both pairs.
struct CaixaEmpresa
{
    const char *nome;
    int tamanho;
    const char *coluna;
    VinculoCampos::Tipo tipo;
    qint32 rotulo;
    int linha;
    int par;
    bool larga;
};

using T = VinculoCampos::Tipo;
// In the window's order. The corporate name is written trimmed by the
// logic, after its check on the text as typed.
const CaixaEmpresa CaixasEmpresa[] = {
    { "txtDescricao", 50, "Descricao", T::Texto, 602, 0, 0, true },
    { "txtCNPJ", 18, "CNPJ", T::DigitadoOuNulo, 603, 1, 0, false },
    { "txtEndereco", 120, "Endereco", T::Aparado, 604, 2, 0, true },
    { "txtCEP", 9, "CEP", T::AparadoOuNulo, 605, 3, 0, false },
    { "txtComplemento", 70, "Complemento", T::Aparado, 606, 3, 1, false },
    { "txtCidade", 50, "Cidade", T::Aparado, 607, 4, 0, false },
    { "txtUF", 2, "UF", T::Maiusculas, 608, 4, 1, false },
    { "txtTelefone", 13, "Telefone", T::NuloSeVazio, 609, 5, 0, false },
    { "txtTelefone2", 13, "Telefone2", T::NuloSeVazio, 610, 5, 1, false },
    { "txtFax", 13, "Fax", T::NuloSeVazio, 611, 6, 0, false },
    { "txtContato", 80, "Contato", T::Aparado, 612, 7, 0, true },
    { "txtEmail", 70, "Email", T::Aparado, 613, 8, 0, true },
};
constexpr qint32 kRotuloObservacao = 614;
constexpr qint32 kMolduraEmpresasRep = 13693;
constexpr qint32 kAdicionarEmpresa = 13691;
constexpr qint32 kRemoverEmpresa = 13692;
constexpr qint32 kColunaEmpresaRep = 335;
constexpr qint32 kColunaDocumentoRep = 13697;

} // namespace

frmCadEmpresas::frmCadEmpresas(IContextoRep &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmCadEmpresas"));
    modInternacional::DefinirTag(*this, kTituloCadEmpresas);

    auto *grade = new QGridLayout(fraPrincipal);
    QLineEdit **caixas[] = { &txtDescricao, &txtCNPJ, &txtEndereco, &txtCEP, &txtComplemento,
        &txtCidade, &txtUF, &txtTelefone, &txtTelefone2, &txtFax, &txtContato, &txtEmail };
    for (size_t i = 0; i < std::size(CaixasEmpresa); ++i) {
        const auto &c = CaixasEmpresa[i];
        auto *rotulo = CriarControle<QLabel>(
            fraPrincipal, QStringLiteral("lbl") + QString::fromLatin1(c.nome + 3), c.rotulo);
        QLineEdit *caixa = Caixa(c.nome, c.tamanho, c.coluna, c.tipo);
        rotulo->setBuddy(caixa);
        *caixas[i] = caixa;
        grade->addWidget(rotulo, c.linha, 2 * c.par);
        grade->addWidget(caixa, c.linha, 2 * c.par + 1, 1, c.larga ? 3 : 1);
    }
    // The state's two letters, upper case as typed, stored trimmed.
    Vinculos.Transformar(QStringLiteral("UF"),
        [](const QVariant &v) { return QVariant(v.toString().trimmed()); }, {});

    auto *rotulo = CriarControle<QLabel>(fraPrincipal, "lblObservacao", kRotuloObservacao);
    txtObservacao = CriarControle<QPlainTextEdit>(fraPrincipal, "txtObservacao");
    txtObservacao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtObservacao->setTabChangesFocus(true);
    rotulo->setBuddy(txtObservacao);
    grade->addWidget(rotulo, 9, 0, Qt::AlignTop);
    grade->addWidget(txtObservacao, 9, 1, 1, 3);
    Vinculos.Adicionar(QStringLiteral("Observacao"), txtObservacao, T::Aparado);
    // The column holds 255 characters: no more can be typed or pasted.
    connect(txtObservacao, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = txtObservacao->toPlainText();
        if (texto.size() <= kTamanhoObservacao)
            return;
        const QSignalBlocker bloqueio(txtObservacao);
        txtObservacao->setPlainText(texto.left(kTamanhoObservacao));
        txtObservacao->moveCursor(QTextCursor::End);
    });
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    CriarEmpresasRep(fraPrincipal);
    grade->addWidget(Frame1, 10, 0, 1, 4);

    Abrir(kTituloCadEmpresas, QSize(640, 0));
    setFixedSize(size());
}

QLineEdit *frmCadEmpresas::Caixa(
    const char *nome, int tamanho, const char *coluna, VinculoCampos::Tipo tipo)
{
    auto *caixa = CriarControle<QLineEdit>(fraPrincipal, nome);
    caixa->setMaxLength(tamanho);
    Vinculos.Adicionar(QString::fromLatin1(coluna), caixa, tipo);
    SelecionarAoFocar(caixa);
    return caixa;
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
    frmCadastroLogica::OnUpdateError(erro, tratado);
    if (tratado)
        FocarDescricao();
}

void frmCadEmpresas::CriarEmpresasRep(QWidget *pai)
{
    Frame1 = CriarControle<QGroupBox>(pai, "Frame1", kMolduraEmpresasRep);
    grdEmpresasRep = CriarControle<QTableWidget>(Frame1, "grdEmpresasRep");
    grdEmpresasRep->setColumnCount(3);
    grdEmpresasRep->setHorizontalHeaderLabels({ modInternacional::CarregarTexto(kColunaEmpresaRep),
        modInternacional::CarregarTexto(kColunaDocumentoRep), QStringLiteral("Cei") });
    grdEmpresasRep->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdEmpresasRep->setColumnWidth(0, 230);
    grdEmpresasRep->setColumnWidth(1, 230);
    grdEmpresasRep->horizontalHeader()->setStretchLastSection(true);
    grdEmpresasRep->verticalHeader()->hide();
    grdEmpresasRep->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdEmpresasRep->setSelectionMode(QAbstractItemView::SingleSelection);
    grdEmpresasRep->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnAddEmpresa = CriarControle<QPushButton>(Frame1, "btnAddEmpresa", kAdicionarEmpresa);
    btnRemoverEmpresa = CriarControle<QPushButton>(Frame1, "btnRemoverEmpresa", kRemoverEmpresa);
    auto *dentro = new QVBoxLayout(Frame1);
    dentro->addWidget(grdEmpresasRep);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAddEmpresa);
    botoes->addWidget(btnRemoverEmpresa);
    botoes->addStretch();
    dentro->addLayout(botoes);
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
    const QSignalBlocker bloqueio(grdEmpresasRep);
    const auto &empresas = Cadastro().EmpresasRep;
    grdEmpresasRep->clearContents();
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
    btnRemoverEmpresa->setEnabled(linha >= 0 && linha < grdEmpresasRep->rowCount() - 1);
}

void frmCadEmpresas::AdicionarEmpresa()
{
    frmCadEmpresasRep picker(m_contexto, this, Cadastro().CodigoAtual());
    if (const auto escolhidos = picker.AbrirJanela()) {
        Cadastro().DefinirEmpresasRep(*escolhidos);
        Ajusta_Grid();
    }
}

void frmCadEmpresas::RemoverEmpresa()
{
    const int linha = grdEmpresasRep->currentRow();
    if (linha < 0 || linha >= grdEmpresasRep->rowCount() - 1)
        return;
    Cadastro().RemoverEmpresaRep(linha);
    Ajusta_Grid();
    const int proxima = std::min(linha, grdEmpresasRep->rowCount() - 1);
    grdEmpresasRep->setCurrentCell(proxima, 0);
    LinhaAtual(proxima);
}

void frmCadEmpresas::Read()
{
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
