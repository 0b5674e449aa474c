/*
 * Shows the update's choices and passes them to the controller, which does the work and calls back
 * through IDialogosAtualizacao for files, texts, progress and the wait cursor. Construction has a
 * fixed order: montar creates the controls, the controller follows, and carregar then sets the
 * first choices through the same handlers that the user's clicks reach. The update is a blocking
 * call made from cmdAtualizar_Click, so the window repaints during it through the events that
 * MostrarProgresso processes.
 */
#include "frmPrincipal.h"

#include "CFileDialog.h"
#include "CViewController.h"
#include "ICaixaMensagem.h"
#include "modAtualizador.h"
#include "modGlobal.h"
#include "modInternacionalJanelas.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using modInternacional::DefinirTag;

namespace {

// The picture on the window's left side.
QPixmap figuraPrincipal()
{
    // A new pixmap has undefined content, so the gradient must cover all of it before the name is
    // drawn.
    QPixmap figura(150, 360);
    QPainter pintor(&figura);
    QLinearGradient fundo(0, 0, 0, figura.height());
    fundo.setColorAt(0, QColor(16, 62, 112));
    fundo.setColorAt(1, QColor(70, 140, 200));
    pintor.fillRect(figura.rect(), fundo);
    pintor.setPen(Qt::white);
    QFont fonte = pintor.font();
    fonte.setPointSize(16);
    fonte.setBold(true);
    pintor.setFont(fonte);
    // The origin moves to the centre and the axes turn a quarter to the left, so the name reads
    // from bottom to top. The text rectangle is then 360 wide and 40 high around the origin (-180,
    // -20), which on the picture is its full height and a strip of 40 pixels in the middle.
    pintor.translate(figura.width() / 2.0, figura.height() / 2.0);
    pintor.rotate(-90);
    pintor.drawText(QRectF(-figura.height() / 2.0, -20, figura.height(), 40), Qt::AlignCenter,
        QStringLiteral("Portaris"));
    return figura;
}

// The window shows the texts' CR LF pairs as plain line breaks.
QString paraTela(QString texto)
{
    return texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Returns the button that was pressed, which callers compare with constants such as vbYes.
qint32 caixa(const QString &texto, qint32 botoes, const QString &titulo)
{
    PedidoMensagem pedido;
    pedido.texto = texto;
    pedido.botoes = botoes;
    pedido.titulo = titulo;
    return modGlobal::CaixaMensagem().Mostrar(pedido);
}

} // namespace

frmPrincipal::frmPrincipal(
    std::shared_ptr<IFabricaItens> fabrica, IDialogosAtualizacao *perguntas, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_perguntas(perguntas)
{
    montar();
    // The interface is a private base, so the conversion has to be made here, inside the class;
    // std::make_unique could not make it.
    IDialogosAtualizacao &dialogos = *this;
    m_controlador = std::make_unique<CViewController>(dialogos, std::move(fabrica));
    carregar();
}

frmPrincipal::~frmPrincipal()
{
    // The override cursor belongs to the whole application and would outlast a window destroyed
    // while it is waiting.
    if (m_cursorEspera)
        QApplication::restoreOverrideCursor();
}

void frmPrincipal::montar()
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Update Portaris"));
    DefinirTag(*this, 1);
    imgPrincipal = new QLabel(this);
    imgPrincipal->setObjectName(QStringLiteral("imgPrincipal"));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtResultadoAtualizacao = new QPlainTextEdit(Frame1);
    txtResultadoAtualizacao->setObjectName(QStringLiteral("txtResultadoAtualizacao"));
    txtResultadoAtualizacao->setReadOnly(true);
    txtResultadoAtualizacao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtResultadoAtualizacao->setMinimumSize(420, 170);

    Frame2 = new QGroupBox(QStringLiteral("Atualizar qual Portaris?"), Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    DefinirTag(*Frame2, 116);
    // Each caption is paired with its text number. The position in this list, 0 to 2, is also the
    // value that optPortaris_Click hands to the controller, so the order matters.
    const std::array<std::pair<const char *, qint32>, 3> programas { { { "Cliente", 117 },
        { "Monitoramento", 118 }, { "&Ambos", 122 } } };
    auto *linhaProgramas = new QHBoxLayout(Frame2);
    for (int i = 0; i < 3; ++i) {
        optPortaris[size_t(i)]
            = new QRadioButton(QString::fromUtf8(programas[size_t(i)].first), Frame2);
        optPortaris[size_t(i)]->setObjectName(QStringLiteral("optPortaris_%1").arg(i));
        DefinirTag(*optPortaris[size_t(i)], programas[size_t(i)].second);
        linhaProgramas->addWidget(optPortaris[size_t(i)]);
        // clicked is emitted for the user's clicks and not by setChecked, which is why carregar
        // calls the handler itself.
        connect(optPortaris[size_t(i)], &QRadioButton::clicked, this,
            [this, i] { optPortaris_Click(i); });
    }

    Frame3 = new QGroupBox(QStringLiteral("Qual é o tipo do banco de dados?"), Frame1);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    DefinirTag(*Frame3, 119);
    // The array index is the engine's code, 1 for SQL Server and 0 for Access. SQL Server is
    // created first because Qt's default tab order follows creation, and it stands first in the
    // grid too.
    optBancoDados[1] = new QRadioButton(QStringLiteral("SQL Server"), Frame3);
    optBancoDados[1]->setObjectName(QStringLiteral("optBancoDados_1"));
    DefinirTag(*optBancoDados[1], 120);
    optBancoDados[0] = new QRadioButton(QStringLiteral("Access"), Frame3);
    optBancoDados[0]->setObjectName(QStringLiteral("optBancoDados_0"));
    DefinirTag(*optBancoDados[0], 121);
    Label1 = new QLabel(QStringLiteral("Provedor:"), Frame3);
    Label1->setObjectName(QStringLiteral("Label1"));
    DefinirTag(*Label1, 13736);
    cboProvedor = new QComboBox(Frame3);
    cboProvedor->setObjectName(QStringLiteral("cboProvedor"));
    cboProvedor->setEditable(false);
    auto *gradeBanco = new QGridLayout(Frame3);
    gradeBanco->addWidget(optBancoDados[1], 0, 0);
    gradeBanco->addWidget(optBancoDados[0], 0, 1);
    gradeBanco->addWidget(Label1, 1, 0);
    gradeBanco->addWidget(cboProvedor, 1, 1);
    for (int i = 0; i < 2; ++i)
        connect(optBancoDados[size_t(i)], &QRadioButton::clicked, this,
            [this, i] { optBancoDados_Click(i); });
    // activated reports the user's choices only, so setting the index while the list is filled
    // does not reach the controller.
    connect(cboProvedor, &QComboBox::activated, this, &frmPrincipal::cboProvedor_Click);

    prgAtualizando = new QProgressBar(Frame1);
    prgAtualizando->setObjectName(QStringLiteral("prgAtualizando"));
    prgAtualizando->setRange(0, 100);
    prgAtualizando->setValue(0);
    cmdSair = new QPushButton(QStringLiteral("&Sair"), Frame1);
    cmdSair->setObjectName(QStringLiteral("cmdSair"));
    DefinirTag(*cmdSair, 100);
    cmdAtualizar = new QPushButton(QStringLiteral("&Atualizar"), Frame1);
    cmdAtualizar->setObjectName(QStringLiteral("cmdAtualizar"));
    DefinirTag(*cmdAtualizar, 101);
    cmdAtualizar->setDefault(true);
    connect(cmdSair, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdAtualizar, &QPushButton::clicked, this, &frmPrincipal::cmdAtualizar_Click);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdSair);
    botoes->addWidget(cmdAtualizar);
    auto *quadro = new QVBoxLayout(Frame1);
    quadro->addWidget(txtResultadoAtualizacao, 1);
    quadro->addWidget(Frame2);
    quadro->addWidget(Frame3);
    quadro->addWidget(prgAtualizando);
    quadro->addLayout(botoes);
    auto *janela = new QHBoxLayout(this);
    janela->addWidget(imgPrincipal, 0, Qt::AlignTop);
    janela->addWidget(Frame1, 1);
}

void frmPrincipal::carregar()
{
    imgPrincipal->setPixmap(figuraPrincipal());
    MostrarResultado(modAtualizador::CarregarTexto(111));
    // setChecked does not emit clicked, so each first choice is followed by a direct call that
    // brings the controller into line with the button.
    optPortaris[0]->setChecked(true);
    optPortaris_Click(0);
    optBancoDados[1]->setChecked(true);
    // For SQL Server this also asks for the provider, which fills the provider list; the later
    // call to CarregarProvedores then finds two entries and returns.
    optBancoDados_Click(1);
    modInternacional::TraduzirFormulario(*this);
    CarregarProvedores();
    // Measured after the translation, because the length of the captions changes the size the
    // layout asks for.
    setFixedSize(sizeHint());
}

void frmPrincipal::MostrarResultado(const QString &texto)
{
    txtResultadoAtualizacao->setPlainText(paraTela(texto));
}

// Matters because MostrarProgresso lets events through during the update: a click on an enabled
// cmdAtualizar would start a second update inside the first.
void frmPrincipal::HabilitarControles(bool habilitar)
{
    cmdSair->setEnabled(habilitar);
    cmdAtualizar->setEnabled(habilitar);
    Frame2->setEnabled(habilitar);
    Frame3->setEnabled(habilitar);
}

void frmPrincipal::CarregarProvedores()
{
    // Filled once, so that later calls keep the user's selection.
    if (cboProvedor->count() > 0)
        return;
    cboProvedor->addItem(QStringLiteral("OLE DB - Sem suporte ao TLS 1.2"), 1);
    // The number is what ObterProvedor reads; the label is only shown and can change without
    // affecting the provider.
    cboProvedor->addItem(QStringLiteral("SQL Native Client - Com suporte ao TLS 1.2  "), 2);
    cboProvedor->setCurrentIndex(0);
}

QString frmPrincipal::ObterProvedor()
{
    // Makes sure there is a current entry, since carregar reaches this method before its own call
    // that fills the list. Code 2 gives SQLNCLI11 and anything else SQLOLEDB.1.
    CarregarProvedores();
    return QString::fromLatin1(
        cboProvedor->currentData().toInt() == 2 ? ProvedorNativo : ProvedorOleDb);
}

void frmPrincipal::optPortaris_Click(int indice)
{
    m_controlador->SetTipoExecutavel(indice);
}

void frmPrincipal::optBancoDados_Click(int indice)
{
    m_controlador->SetTipoBancoDados(indice);
    // Choosing Access leaves the controller's last provider as it was and only disables the list.
    // Going back to SQL Server hands over the selected one again.
    if (indice == 1)
        m_controlador->Setprovedor(ObterProvedor());
    cboProvedor->setEnabled(indice == 1);
}

void frmPrincipal::cboProvedor_Click()
{
    m_controlador->Setprovedor(ObterProvedor());
}

void frmPrincipal::cmdAtualizar_Click()
{
    const QString titulo = QStringLiteral("ATENÇÃO");
    // The update writes the libraries, the programs, the log and the
    // settings: a user who cannot write all of them is told which, before
    // anything changes.
    if (const QStringList faltam = CViewController::LocaisSemPermissao(
            m_controlador->Orquestrador().TipoExecutavelEscolhido());
        !faltam.isEmpty()) {
        caixa(QStringLiteral("É necessário executar esse programa como um usuário com permissão "
                             "de gravação em:\r\n\r\n")
                + faltam.join(QStringLiteral("\r\n")),
            modGlobal::vbExclamation, titulo);
        return;
    }
    // Asked only after the permission check has passed. Any answer other than vbYes leaves before
    // the controls are disabled, so there is nothing to restore.
    if (caixa(QStringLiteral("Antes de continuar esse processo, certifique-se que foi realizado "
                             "o backup da base de dados.\r\nDeseja continuar?"),
            modGlobal::vbExclamation | modGlobal::vbYesNo, titulo)
        != modGlobal::vbYes)
        return;
    HabilitarControles(false);
    MostrarResultado(modAtualizador::CarregarTexto(102));
    // The returned value is not needed, because GetMensagem supplies the text to show for either
    // outcome.
    [[maybe_unused]] const bool atualizado = m_controlador->Atualizar();
    MostrarResultado(m_controlador->GetMensagem());
    HabilitarControles(true);
}

QString frmPrincipal::SelecionarArquivo(
    const QString &filtro, const QString &titulo, const QString &nomeArquivo)
{
    if (m_perguntas)
        return m_perguntas->SelecionarArquivo(filtro, titulo, nomeArquivo);
    CFileDialog dialogo;
    dialogo.AllowMultiSelect(false);
    dialogo.DialogTitle(titulo);
    dialogo.Filter(filtro);
    dialogo.FilterIndex(1);
    dialogo.FileName(nomeArquivo);
    dialogo.ExistFlags(CFileDialog::OFN_FILEMUSTEXIST);
    // A cancelled dialog gives a null string, so callers can test for it with isEmpty().
    return dialogo.ShowOpen() ? dialogo.FileName() : QString();
}

QString frmPrincipal::PerguntarTexto(const QString &prompt, const QString &titulo)
{
    if (m_perguntas)
        return m_perguntas->PerguntarTexto(prompt, titulo);
    bool ok = false;
    const QString texto = QInputDialog::getText(this, titulo, prompt, QLineEdit::Normal, {}, &ok);
    // Cancelling and confirming an empty field look the same to a caller that tests isEmpty().
    return ok ? texto : QString();
}

void frmPrincipal::MostrarProgresso(int percentual)
{
    // Unlike the two questions, progress goes to the window's own bar as well as to m_perguntas.
    prgAtualizando->setValue(percentual);
    if (m_perguntas)
        m_perguntas->MostrarProgresso(percentual);
    // The update holds this thread, so the bar would not be repainted without this. Waiting clicks
    // are delivered here too.
    QCoreApplication::processEvents();
}

void frmPrincipal::CursorEspera(bool ativo)
{
    // Qt stacks override cursors, and each one set needs its own restore. Ignoring a repeated
    // state keeps at most one from this window on the stack.
    if (ativo == m_cursorEspera)
        return;
    m_cursorEspera = ativo;
    if (ativo)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
