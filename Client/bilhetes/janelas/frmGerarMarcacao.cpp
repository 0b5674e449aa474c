/*
 * Lets the operator record one access by hand and hands the choices to GeradorMarcacao. The
 * constructor builds the fields, translates them and calls carregar, which fills the combos and
 * puts them in the unchosen state. The person comes from a picker that leaves its code in
 * m_codPessoa and its name in txtNome; place, terminal and moment are read straight from their
 * fields. On cmdGerar_Click, escolha gathers all of this into one value, which is then checked,
 * confirmed by the operator and stored, in that order.
 */
#include "frmGerarMarcacao.h"

#include "Ampulheta.h"
#include "CFormSelecaoRegistros.h"
#include "CriarControle.h"
#include "IContextoCadastro.h"
#include "TextosBotoes.h"
#include "frmSelecaoRegistro.h"
#include "modConfig.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>
#include <shared/modPortarisClientGlobal.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr qint32 kTitulo = 12201;
constexpr qint32 kForaDaArea = 12219;
constexpr qint32 kSucesso = 12216;
constexpr qint32 kErro = 12217;
constexpr qint32 kTextoErro = 12218;
// First of four consecutive texts: cmdLocalizar_Click adds 0 to 3, so 3077 to 3080 must stay
// together and in the picker's order.
constexpr qint32 kMensagensSeletor = 3077;
// First of nine consecutive texts, 12220 to 12228, taken by adding 0 to 8. Inserting another text
// in that range would shift the picker's captions.
constexpr qint32 kCaptionsSeletor = 12220;

} // namespace

frmGerarMarcacao::frmGerarMarcacao(IContextoCadastro &contexto, QWidget *parent)
    : QWidget(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , Seletor([this] { return std::make_unique<frmSelecaoRegistro>(this); })
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmGerarMarcacao"));
    modInternacional::DefinirTag(*this, kTitulo);
    Frame1 = CriarControle<QGroupBox>(this, "Frame1", 12202);
    optFuncionario = CriarControle<QRadioButton>(Frame1, "optFuncionario", 12203);
    optVisitante = CriarControle<QRadioButton>(Frame1, "optVisitante", 12204);
    optFuncionario->setChecked(true);
    Frame2 = CriarControle<QGroupBox>(this, "Frame2", 12205);
    lblNome = CriarControle<QLabel>(Frame2, "lblNome", 12206);
    txtNome = CriarControle<QLineEdit>(Frame2, "txtNome");
    // The name is shown but not typed, so that it cannot drift from m_codPessoa;
    // cmdLocalizar_Click writes the two together.
    txtNome->setReadOnly(true);
    cmdLocalizar = CriarControle<QPushButton>(Frame2, "cmdLocalizar");
    cmdLocalizar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    lblLocal = CriarControle<QLabel>(Frame2, "lblLocal", 12207);
    cboLocal = CriarControle<QComboBox>(Frame2, "cboLocal");
    lblZarvo = CriarControle<QLabel>(Frame2, "lblZarvo", 12208);
    cboZarvo = CriarControle<QComboBox>(Frame2, "cboZarvo");
    lblDataHora = CriarControle<QLabel>(Frame2, "lblDataHora", 12209);
    dtpDataHora = CriarControle<QDateTimeEdit>(Frame2, "dtpDataHora");
    dtpDataHora->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    dtpDataHora->setCalendarPopup(true);
    cmdGerar = CriarControle<QPushButton>(this, "cmdGerar", 12210);
    cmdFechar = CriarControle<QPushButton>(this, "cmdFechar", 12211);

    auto *categorias = new QHBoxLayout(Frame1);
    categorias->addWidget(optFuncionario);
    categorias->addWidget(optVisitante);
    categorias->addStretch(1);
    auto *campos = new QGridLayout(Frame2);
    campos->addWidget(lblNome, 0, 0);
    auto *nome = new QHBoxLayout;
    nome->addWidget(txtNome, 1);
    nome->addWidget(cmdLocalizar);
    campos->addLayout(nome, 0, 1);
    campos->addWidget(lblLocal, 1, 0);
    campos->addWidget(cboLocal, 1, 1);
    campos->addWidget(lblZarvo, 2, 0);
    campos->addWidget(cboZarvo, 2, 1);
    campos->addWidget(lblDataHora, 3, 0);
    campos->addWidget(dtpDataHora, 3, 1);
    campos->setColumnStretch(1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdGerar);
    botoes->addWidget(cmdFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addLayout(botoes);

    connect(cmdLocalizar, &QPushButton::clicked, this, &frmGerarMarcacao::cmdLocalizar_Click);
    connect(cmdGerar, &QPushButton::clicked, this, &frmGerarMarcacao::cmdGerar_Click);
    connect(cmdFechar, &QPushButton::clicked, this, &QWidget::close);
    txtNome->installEventFilter(this);

    modInternacional::TraduzirFormulario(*this);
    // The title must be set before carregar, because a failed combo query there already opens a
    // message box, and mensagem takes its title from the window.
    setWindowTitle(modInternacional::CarregarTexto(kTitulo));
    carregar();
    setMinimumWidth(420);
    // Measured after the texts are translated and the combos filled. The width has a floor of 420
    // and the height follows the hint: a hint of 380 x 210 gives 420 x 210.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

frmGerarMarcacao::~frmGerarMarcacao() = default;

// Puts the form in its starting state: no person, the present moment, nothing chosen in either
// combo. The second query runs only if the first succeeded, so one failure gives one message.
void frmGerarMarcacao::carregar()
{
    m_codPessoa = -1;
    txtNome->clear();
    dtpDataHora->setDateTime(Relogio());
    cboLocal->clear();
    // Leaving the controlled area is an ordinary entry with the value -1, put in ahead of the
    // locations from the database. It is a real choice, unlike a combo index of -1.
    cboLocal->addItem(modInternacional::CarregarTexto(kForaDaArea), -1);
    auto &conexao = m_contexto.Conexao();
    platform::database::ErroBanco erro = modPortarisClientGlobal::PreencherCombo(
        *cboLocal, conexao, { "LocaisDeAcesso", "Descricao", "COD_LOCAL", nullptr, {} }, false);
    if (erro.ok())
        erro = modPortarisClientGlobal::PreencherCombo(
            *cboZarvo, conexao, { "Zarvos", "Descricao", "Numero", nullptr, {} }, true);
    if (!erro.ok())
        mensagem(modInternacional::CarregarTexto(kErro) + QStringLiteral("\r\n")
                + modInternacional::CarregarTexto(kTextoErro) + erro.mensagem,
            modGlobal::vbCritical);
    // Both combos start without a selection, so the operator has to choose; otherwise the first
    // entry could be recorded unnoticed.
    cboLocal->setCurrentIndex(-1);
    cboZarvo->setCurrentIndex(-1);
}

// A double click or a key press on the read-only name opens the picker. Returning true consumes
// the event, so the field itself does not handle it; other events go on to the base class.
bool frmGerarMarcacao::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == txtNome
        && (evento->type() == QEvent::MouseButtonDblClick || evento->type() == QEvent::KeyPress)) {
        cmdLocalizar_Click();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

qint32 frmGerarMarcacao::mensagem(const QString &texto, qint32 botoes)
{
    return modGlobal::ExibirMensagem(texto, botoes, windowTitle());
}

// Configures the picker for one person of the category marked in the option buttons, shows it and
// takes the result. If it ends without a list, or with an empty one, the earlier person and name
// stay untouched.
void frmGerarMarcacao::cmdLocalizar_Click()
{
    CFormSelecaoRegistros seletor(Seletor());
    seletor.Create(m_contexto.Conexao(), 2);
    for (int i = 1; i <= 9; ++i)
        seletor.Captions(i) = modInternacional::CarregarTexto(kCaptionsSeletor + i - 1);
    seletor.Captions(13) = modInternacional::CarregarTexto(kOk);
    seletor.Captions(14) = modInternacional::CarregarTexto(kCancelar);
    for (int i = 1; i <= 4; ++i)
        seletor.Mensagens(i) = modInternacional::CarregarTexto(kMensagensSeletor + i - 1);
    seletor.MaxRegistrosSelecionados = 1;
    seletor.PeriodoVisivel = false;
    seletor.PermiteSelecionarTodos = false;
    // The category decides the table to search and its caption, and it is read when the picker
    // opens. The choice passed on to GeradorMarcacao carries the person's code, not the category.
    const bool funcionario = optFuncionario->isChecked();
    (void)seletor.AdicionarFormaSelecao(
        modInternacional::CarregarTexto(funcionario ? 12203 : 12204),
        funcionario ? QStringLiteral("Funcionarios") : QStringLiteral("Visitantes"),
        QStringLiteral("COD_PESSOA"), QStringLiteral("Nome"));
    seletor.Show(1);
    if (seletor.TipoResultado() != CFormSelecaoRegistros::ResultadoLista
        || seletor.Resultado().isEmpty())
        return;
    m_codPessoa = seletor.Resultado().front().toInt();
    txtNome->setText(seletor.ResultadoTexto().value(0));
}

// Gathers the window's values without judging them. A combo with nothing chosen leaves the
// defaults of Escolha in place, which is what GeradorMarcacao::Verificar then has to recognise.
GeradorMarcacao::Escolha frmGerarMarcacao::escolha() const
{
    GeradorMarcacao::Escolha e;
    e.codPessoa = m_codPessoa;
    e.nome = txtNome->text();
    // The test is on the index, not on the value: the entry for leaving the area has index 0 and
    // value -1, and must count as chosen.
    if (cboLocal->currentIndex() >= 0) {
        e.local = cboLocal->currentData().toInt();
        e.textoLocal = cboLocal->currentText();
    }
    if (cboZarvo->currentIndex() >= 0) {
        e.zarvo = cboZarvo->currentData().toInt();
        e.textoZarvo = cboZarvo->currentText();
    }
    e.dataHora = dtpDataHora->dateTime();
    return e;
}

void frmGerarMarcacao::cmdGerar_Click()
{
    // Takes the focus off the date field, which makes QDateTimeEdit settle a half-typed value
    // before escolha reads it.
    cmdGerar->setFocus();
    const GeradorMarcacao::Escolha e = escolha();
    using Falta = GeradorMarcacao::Falta;
    const Falta falta = GeradorMarcacao::Verificar(e);
    if (falta != Falta::Nenhuma) {
        // The enumerator's number is itself the number of the text to show, so a new Falta needs a
        // matching text. The focus then goes to the control that mends it, with the search button
        // standing in for the read-only name.
        mensagem(modInternacional::CarregarTexto(qint32(falta)), modGlobal::vbExclamation);
        (falta == Falta::Pessoa         ? static_cast<QWidget *>(cmdLocalizar)
                : falta == Falta::Local ? static_cast<QWidget *>(cboLocal)
                                        : static_cast<QWidget *>(cboZarvo))
            ->setFocus();
        return;
    }
    if (mensagem(GeradorMarcacao::TextoConfirmacao(e), modGlobal::vbYesNo | modGlobal::vbQuestion)
        != modGlobal::vbYes)
        return;
    platform::database::ErroBanco erro;
    {
        // The inner block ends the hourglass before a result box opens.
        Ampulheta ampulheta;
        GeradorMarcacao gerador(
            m_contexto.Conexao(), m_contexto.Politica(), m_contexto.Configuracoes().GerarMarcacao);
        // Two moments are passed: the one the operator chose, inside e, and the present one from
        // Relogio.
        erro = gerador.Gerar(e, Relogio());
    }
    if (erro.ok())
        mensagem(modInternacional::CarregarTexto(kSucesso), modGlobal::vbInformation);
    else
        mensagem(modInternacional::CarregarTexto(kErro) + QStringLiteral("\r\n")
                + modInternacional::CarregarTexto(kTextoErro) + erro.mensagem,
            modGlobal::vbCritical);
    cmdFechar->setFocus();
}
