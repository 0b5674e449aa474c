/*
 * Edits an interlock whose doors live in m_intertravamento, with m_portas as the list shown for
 * them. Read loads the object and rebuilds the list; adding or removing a door changes both. On a
 * save, BeforeUpdate checks the description and the doors, Update hands the description to the
 * bar, GravarDependentes saves the doors under the row's key and AfterUpdate lists them afresh.
 * The frmIncluirPorta dialog picks a terminal and one of two doors, and writes straight into the
 * window's object and list.
 */
#include "frmCadIntertravamentos.h"

#include "CadastroIntertravamentos.h"
#include "GradeFilhos.h"
#include "IContextoCadastro.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>
#include <shared/modPortarisClientGlobal.h>

#include "TextosBotoes.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTituloIntertravamentos = 12401;
constexpr qint32 kProcuraDescricaoIntertravamentos = 12404;
constexpr qint32 kDescricaoInvalidaIntertravamentos = 12405;
constexpr qint32 kPortasRepetidas = 12406;
constexpr qint32 kPortaN = 12407;
constexpr qint32 kDescricaoRepetidaIntertravamentos = 12408;
constexpr qint32 kTituloPorta = 12601;
constexpr qint32 kZarvo = 12602;
constexpr qint32 kPorta1 = 12603;
constexpr qint32 kPorta2 = 12604;
constexpr qint32 kEscolhaZarvo = 12605;

const QString Texto = QStringLiteral("Texto");
const QString Posicao = QStringLiteral("Posicao");

// Sets no caption: the button carries its text number as a tag, and the dialog calls
// TraduzirFormulario once all its widgets exist.
QPushButton *Botao(QWidget *pai, const char *nome, qint32 tag)
{
    auto *b = new QPushButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    modInternacional::DefinirTag(*b, tag);
    return b;
}

} // namespace

frmCadIntertravamentos::frmCadIntertravamentos(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastro(contexto.Conexao(), CadastroIntertravamentos::Descricao(), parent)
    , m_contexto(contexto)
    , m_portas({ { Texto }, { Posicao, {}, true } }, false)
{
    setObjectName(QStringLiteral("frmCadIntertravamentos"));
    modInternacional::DefinirTag(*this, kTituloIntertravamentos);
    // The object gets its connection here, before Read can ask it to load anything.
    m_intertravamento.Create(contexto.Conexao());

    // Creates lstPortas and the buttons, so the list setup and the connections have to follow it.
    setupUi(fraPrincipal);
    PrepararLista(*lstPortas, m_portas, 0);

    connect(cmdIncluir, &QPushButton::clicked, this, &frmCadIntertravamentos::IncluirPorta);
    connect(cmdExcluir, &QPushButton::clicked, this, &frmCadIntertravamentos::ExcluirPorta);

    Vinculos.Adicionar(QStringLiteral("Descricao"), txtDescricao);

    IniciarBarra();
    lBar().DefinirNivelOperador(contexto.Sessao().NivelDeAcesso);
    lBar().strMessageBoxTitle = modInternacional::CarregarTexto(kTituloIntertravamentos);
    lBar().AdicionaProcura(QStringLiteral("Descricao"),
        modInternacional::CarregarTexto(kProcuraDescricaoIntertravamentos));
    modInternacional::TraduzirFormulario(*this);
    setWindowTitle(modInternacional::CarregarTexto(kTituloIntertravamentos));
    resize(sizeHint().expandedTo(QSize(580, 0)));
}

void frmCadIntertravamentos::BloquearCampos(bool bloquear)
{
    txtDescricao->setEnabled(!bloquear);
    // Qt disables the widgets inside a disabled frame along with it.
    Frame1->setEnabled(!bloquear);
}

void frmCadIntertravamentos::ListarPortas()
{
    QList<QVariantMap> linhas;
    const auto &portas = m_intertravamento.Portas();
    for (size_t i = 0; i < portas.size(); ++i) {
        const auto &p = portas[i];
        // For door 2 of a terminal described as Hall this gives "Hall - ", then text 12407, then
        // "2".
        const QString texto = p.DescricaoZarvo + QStringLiteral(" - ")
            + modInternacional::CarregarTexto(kPortaN) + QString::number(p.Porta);
        // Posicao counts from 1, so the first door gets 1. It is the number ExcluirPorta later
        // hands to RemoverPorta.
        linhas << QVariantMap { { Texto, texto }, { Posicao, qint32(i + 1) } };
    }
    m_portas.Definir(linhas);
}

void frmCadIntertravamentos::Read()
{
    m_intertravamento.Limpar();
    m_portas.Limpar();
    bool encontrado = false;
    const auto erro = m_intertravamento.Carregar(
        lBar().Campo(QStringLiteral("COD_INTERTRAVAMENTO")).toInt(), encontrado);
    // A failed load is shown but does not stop the method: the fields are still read from the bar
    // and the list is rebuilt from what the object holds.
    if (!erro.ok())
        MostrarErroBanco(erro);
    Vinculos.Ler(lBar());
    // Comes after the bindings so that the loaded description replaces the bar's; when nothing was
    // found, the bar's stays.
    if (encontrado)
        txtDescricao->setText(m_intertravamento.descricao);
    ListarPortas();
    // A row just read is locked until Editando or OnAddNewClick unlocks it.
    BloquearCampos(true);
}

void frmCadIntertravamentos::Clear()
{
    Vinculos.Limpar();
    m_portas.Limpar();
    m_intertravamento.Limpar();
    BloquearCampos(true);
}

void frmCadIntertravamentos::Editando()
{
    BloquearCampos(false);
}

void frmCadIntertravamentos::OnAddNewClick()
{
    BloquearCampos(false);
    txtDescricao->setFocus();
}

void frmCadIntertravamentos::Aviso(qint32 id) const
{
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(id), modGlobal::vbExclamation,
        modInternacional::CarregarTexto(kTituloIntertravamentos));
}

void frmCadIntertravamentos::BeforeUpdate(bool &cancelar)
{
    const QString descricao = txtDescricao->text().trimmed();
    if (descricao.isEmpty()) {
        Aviso(kDescricaoInvalidaIntertravamentos);
        txtDescricao->setFocus();
        cancelar = true;
        return;
    }
    // Kept in the object because Update takes it from there; the text box keeps what was typed.
    m_intertravamento.descricao = descricao;
    if (!m_intertravamento.ValidarPortas()) {
        Aviso(kPortasRepetidas);
        cancelar = true;
    }
}

void frmCadIntertravamentos::Update()
{
    // BeforeUpdate must have run by now, since it sets the description passed on below.
    BloquearCampos(true);
    // The description as checked, without the blanks around it.
    lBar().DefinirCampo(QStringLiteral("Descricao"), m_intertravamento.descricao);
}

ErroBanco frmCadIntertravamentos::GravarDependentes(ContextoGravacao &contexto)
{
    // The code must be set before the doors are saved: an interlock just added was never loaded,
    // so Carregar gave it none.
    m_intertravamento.Codigo = contexto.chave.toInt();
    return m_intertravamento.SalvarPortas();
}

void frmCadIntertravamentos::AfterUpdate()
{
    // The list is rebuilt after this call, so that each Posicao again matches the object's doors.
    m_intertravamento.PortasGravadas();
    ListarPortas();
}

void frmCadIntertravamentos::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    // Only the unique description: a refused door is another failure, for
    // the bar's error box.
    if (erro.erro.tipo != platform::database::TipoErro::Unicidade)
        return;
    Aviso(kDescricaoRepetidaIntertravamentos);
    tratado = true;
}

void frmCadIntertravamentos::IncluirPorta()
{
    frmIncluirPorta dialogo(m_contexto, this);
    dialogo.IncluirPorta(m_intertravamento, m_portas);
}

void frmCadIntertravamentos::ExcluirPorta()
{
    const int linha = LinhaSelecionada(*lstPortas);
    // With no row selected, or one outside the list, nothing is removed.
    if (linha < 0 || linha >= m_portas.Quantidade())
        return;
    // The object goes first and the row leaves the list only if the door was removed, which keeps
    // the two in step. The other rows keep the Posicao they carry, so the object's positions must
    // not shift before ListarPortas runs again.
    if (m_intertravamento.RemoverPorta(m_portas.Linha(linha).value(Posicao).toInt()))
        m_portas.Remover(linha);
}

frmIncluirPorta::frmIncluirPorta(IContextoCadastro &contexto, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIncluirPorta"));
    modInternacional::DefinirTag(*this, kTituloPorta);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    modInternacional::DefinirTag(*Label1, kZarvo);
    cboZarvo = new QComboBox(this);
    cboZarvo->setObjectName(QStringLiteral("cboZarvo"));
    optPorta1 = new QRadioButton(this);
    optPorta1->setObjectName(QStringLiteral("optPorta1"));
    modInternacional::DefinirTag(*optPorta1, kPorta1);
    optPorta2 = new QRadioButton(this);
    optPorta2->setObjectName(QStringLiteral("optPorta2"));
    modInternacional::DefinirTag(*optPorta2, kPorta2);
    cmdIncluir = Botao(this, "cmdIncluir", kIncluir);
    cmdCancelar = Botao(this, "cmdCancelar", kCancelar);

    auto *grade = new QGridLayout(this);
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(cboZarvo, 0, 1, 1, 2);
    grade->addWidget(optPorta1, 1, 1);
    grade->addWidget(optPorta2, 1, 2);
    grade->addWidget(cmdIncluir, 2, 1);
    grade->addWidget(cmdCancelar, 2, 2);

    connect(cmdIncluir, &QPushButton::clicked, this, &frmIncluirPorta::Incluir);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Every terminal, active or not, with nothing chosen.
    const auto erro = modPortarisClientGlobal::PreencherCombo(
        *cboZarvo, contexto.Conexao(), { "Zarvos", "Descricao", "Numero", nullptr, {} }, true);
    if (!erro.ok())
        MostrarErroBanco(erro);
    // A combo box selects its first entry when filled. With -1, Incluir refuses until the operator
    // has picked a terminal.
    cboZarvo->setCurrentIndex(-1);
    // One door is chosen from the start, so Incluir can take "not door 1" to mean door 2.
    optPorta1->setChecked(true);
    modInternacional::TraduzirFormulario(*this);
    setWindowTitle(modInternacional::CarregarTexto(kTituloPorta));
    // Comes after the translation, because the captions decide how large the dialog needs to be.
    setFixedSize(sizeHint());
}

// Incluir works through these two pointers, so the dialog must be opened by this method and not by
// exec alone. Both objects stay the caller's and must outlive the modal loop.
void frmIncluirPorta::IncluirPorta(CIntertravamento &intertravamento, ModeloGradeFilhos &lista)
{
    m_intertravamento = &intertravamento;
    m_lista = &lista;
    exec();
}

void frmIncluirPorta::Incluir()
{
    if (cboZarvo->currentIndex() < 0) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kEscolhaZarvo),
            modGlobal::vbExclamation, windowTitle());
        cboZarvo->setFocus();
        return;
    }
    const bool porta1 = optPorta1->isChecked();
    const qint32 posicao = m_intertravamento->AdicionarPorta(
        quint8(cboZarvo->currentData().toInt()), cboZarvo->currentText(), porta1 ? 1 : 2);
    // Only a position above zero stands for an added door; otherwise the list is left alone. The
    // position is stored with the row, as in ListarPortas, so that the door can be removed again
    // before a save.
    if (posicao > 0) {
        const QString texto = cboZarvo->currentText() + QStringLiteral(" - ")
            + modInternacional::CarregarTexto(porta1 ? kPorta1 : kPorta2);
        m_lista->Adicionar({ { Texto, texto }, { Posicao, posicao } });
    }
    accept();
}
