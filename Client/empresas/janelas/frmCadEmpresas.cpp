#include "frmCadEmpresas.h"

#include "ContextoCliente.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

constexpr qint32 kTituloCadEmpresas = 601;
constexpr int kTamanhoObservacao = 255;

// A box of the window: its name, its width in characters, its column, how
// the column is written, and its label's text.
struct CaixaEmpresa
{
    const char *nome;
    int tamanho;
    const char *coluna;
    VinculoCampos::Tipo tipo;
    qint32 rotulo;
};

using T = VinculoCampos::Tipo;
// In the window's order. The corporate name is written trimmed by the
// logic, after its check on the text as typed.
const CaixaEmpresa CaixasEmpresa[] = {
    { "txtDescricao", 50, "Descricao", T::Texto, 602 },
    { "txtCNPJ", 18, "CNPJ", T::DigitadoOuNulo, 603 },
    { "txtEndereco", 120, "Endereco", T::Aparado, 604 },
    { "txtCEP", 9, "CEP", T::AparadoOuNulo, 605 },
    { "txtComplemento", 70, "Complemento", T::Aparado, 606 },
    { "txtCidade", 50, "Cidade", T::Aparado, 607 },
    { "txtUF", 2, "UF", T::Maiusculas, 608 },
    { "txtTelefone", 13, "Telefone", T::NuloSeVazio, 609 },
    { "txtTelefone2", 13, "Telefone2", T::NuloSeVazio, 610 },
    { "txtFax", 13, "Fax", T::NuloSeVazio, 611 },
    { "txtContato", 80, "Contato", T::Aparado, 612 },
    { "txtEmail", 70, "Email", T::Aparado, 613 },
};
constexpr qint32 kRotuloObservacao = 614;

// Where each box stands: row, column pair (0 or 1), and whether it spans
// both pairs.
struct Posicao
{
    int linha;
    int par;
    bool larga;
};
const Posicao PosicoesEmpresa[] = {
    { 0, 0, true }, // razão social
    { 1, 0, false }, // CNPJ
    { 2, 0, true }, // endereço
    { 3, 0, false }, // CEP
    { 3, 1, false }, // complemento
    { 4, 0, false }, // cidade
    { 4, 1, false }, // UF
    { 5, 0, false }, // telefone
    { 5, 1, false }, // telefone 2
    { 6, 0, false }, // fax
    { 7, 0, true }, // contato
    { 8, 0, true }, // e-mail
};

} // namespace

frmCadEmpresas::frmCadEmpresas(ContextoCliente &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
{
    setObjectName(QStringLiteral("frmCadEmpresas"));
    modInternacional::DefinirTag(*this, kTituloCadEmpresas);

    auto *grade = new QGridLayout(fraPrincipal);
    QLineEdit **caixas[] = { &txtDescricao, &txtCNPJ, &txtEndereco, &txtCEP, &txtComplemento,
        &txtCidade, &txtUF, &txtTelefone, &txtTelefone2, &txtFax, &txtContato, &txtEmail };
    for (size_t i = 0; i < std::size(CaixasEmpresa); ++i) {
        const auto &c = CaixasEmpresa[i];
        const auto &p = PosicoesEmpresa[i];
        auto *rotulo = CriarControle<QLabel>(
            fraPrincipal, QStringLiteral("lbl") + QString::fromLatin1(c.nome + 3), c.rotulo);
        QLineEdit *caixa = Caixa(c.nome, c.tamanho, c.coluna, c.tipo);
        rotulo->setBuddy(caixa);
        *caixas[i] = caixa;
        grade->addWidget(rotulo, p.linha, 2 * p.par);
        grade->addWidget(caixa, p.linha, 2 * p.par + 1, 1, p.larga ? 3 : 1);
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
