/*
 * Lets the user edit the database connection settings and stores them. The constructor builds the
 * widgets, fills them from modDataBase and adapts them to the chosen provider; OK writes the
 * values back through GravarConexao. m_cancelado carries the outcome to ShowDialog, which turns it
 * into a message-box button code. Instalar hangs the whole exchange on the context as a callback,
 * so its users need not know this class.
 */
#include "frmConexaoBD.h"

#include "ContextoMonitor.h"

#include "modDataBase.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"

#include <shared/modGlobal.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcJanelaConexao, "portaris.mon.conexao")

namespace {

constexpr qint32 kTitulo = 3607;
constexpr qint32 kServidorSQL = 3606;
constexpr qint32 kUsuario = 3604;
constexpr qint32 kSenha = 3605;
constexpr qint32 kOK = 2;
constexpr qint32 kCancelar = 3;
constexpr qint32 kServidorVazio = 2003;
constexpr qint32 kTituloServidor = 2004;

// The text of the catalogue, or padrao when the id has none; padrao is read as UTF-8 for its
// accents.
QString texto(qint32 id, const char *padrao)
{
    return modInternacional::TentarCarregarTexto(id).value_or(QString::fromUtf8(padrao));
}

} // namespace

frmConexaoBD::frmConexaoBD(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , m_lblServidor(new QLabel(this))
    , m_txtServidor(new QLineEdit(this))
    , m_txtUsuario(new QLineEdit(this))
    , m_txtSenha(new QLineEdit(this))
    , m_cboProvedor(new QComboBox(this))
    , m_cmdOk(new QPushButton(this))
    , m_cmdCancelar(new QPushButton(this))
{
    // The order counts: carregar needs the widgets and tags of montar, and provedorEscolhido comes
    // last so that its server caption stands after the translation. The explicit call is also
    // needed when the stored provider is row 0, as choosing the current row again emits no signal.
    montar();
    carregar();
    modInternacional::TraduzirFormulario(*this);
    provedorEscolhido();
}

void frmConexaoBD::montar()
{
    setObjectName(QStringLiteral("frmConexaoBD"));
    modInternacional::DefinirTag(*this, kTitulo);
    setWindowTitle(QStringLiteral("Banco de Dados"));
    auto *lblUsuario = new QLabel(QStringLiteral("Usuário:"), this);
    auto *lblSenha = new QLabel(QStringLiteral("Senha:"), this);
    auto *label1 = new QLabel(QStringLiteral("Provedor:"), this);
    const std::pair<QObject *, const char *> nomes[] = {
        { m_lblServidor, "lblServidor" },
        { m_txtServidor, "txtServidor" },
        { lblUsuario, "lblUsuario" },
        { m_txtUsuario, "txtUsuario" },
        { lblSenha, "lblSenha" },
        { m_txtSenha, "txtSenha" },
        { label1, "Label1" },
        { m_cboProvedor, "cboProvedor" },
        { m_cmdOk, "cmdOk" },
        { m_cmdCancelar, "cmdCancelar" },
    };
    for (const auto &[objeto, nome] : nomes)
        objeto->setObjectName(QLatin1String(nome));
    // Carries no tag, because provedorEscolhido picks this caption by provider.
    m_lblServidor->setText(QStringLiteral("Servidor SQL:"));
    modInternacional::DefinirTag(*lblUsuario, kUsuario);
    modInternacional::DefinirTag(*lblSenha, kSenha);
    m_txtSenha->setEchoMode(QLineEdit::Password);
    m_cmdOk->setText(QStringLiteral("OK"));
    modInternacional::DefinirTag(*m_cmdOk, kOK);
    m_cmdOk->setDefault(true);
    m_cmdCancelar->setText(QStringLiteral("Cancelar"));
    modInternacional::DefinirTag(*m_cmdCancelar, kCancelar);

    auto *campos = new QFormLayout;
    campos->addRow(m_lblServidor, m_txtServidor);
    campos->addRow(lblUsuario, m_txtUsuario);
    campos->addRow(lblSenha, m_txtSenha);
    campos->addRow(label1, m_cboProvedor);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_cmdOk);
    botoes->addWidget(m_cmdCancelar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(campos);
    tudo->addLayout(botoes);
    tudo->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdOk, &QPushButton::clicked, this, &frmConexaoBD::cmdOk_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmConexaoBD::cmdCancelar_Click);
    // Connected before carregar fills the list, so the slot already runs when the first item
    // becomes current; it must cope with fields not yet filled.
    connect(m_cboProvedor, &QComboBox::currentIndexChanged, this, &frmConexaoBD::provedorEscolhido);
}

void frmConexaoBD::carregar()
{
    for (const modDataBase::ProvedorConexao &p : modDataBase::kProvedores)
        m_cboProvedor->addItem(texto(p.idTexto, p.provedor), p.dado);
    // The stored provider is chosen, so that OK keeps it: with a database
    // file, the first row would silently switch the site to a server.
    const int linha
        = m_cboProvedor->findData(modDataBase::DadoDoProvedor(modDataBase::ObterProvedor()));
    // findData gives -1 for a provider that is not in the list; the first row is then chosen.
    m_cboProvedor->setCurrentIndex(std::max(linha, 0));
    m_txtUsuario->setText(DadosUsuario());
    m_txtSenha->setText(DadosSenha());
    m_txtServidor->setText(CaminhoServidor());
    m_txtServidor->selectAll();
}

void frmConexaoBD::provedorEscolhido()
{
    const bool arquivo = modDataBase::ProvedorArquivo(
        modDataBase::ProvedorDoDado(m_cboProvedor->currentData().toInt()));
    // A database file needs no login: the fields stay, but say so.
    m_lblServidor->setText(arquivo ? texto(modDataBase::kTextoArquivoBanco, "Arquivo do banco:")
                                   : texto(kServidorSQL, "Servidor SQL:"));
    // A disabled field keeps its text and cmdOk_Click still reads it, so a login is not lost by
    // choosing a database file.
    m_txtUsuario->setEnabled(!arquivo);
    m_txtSenha->setEnabled(!arquivo);
}

QString frmConexaoBD::CaminhoServidor() const
{
    return modDataBase::CaminhoServidor();
}

QString frmConexaoBD::DadosUsuario() const
{
    return modDataBase::ObterUsuario();
}

QString frmConexaoBD::DadosSenha() const
{
    return modDataBase::ObterSenha();
}

// An empty server leaves the window open with the focus on that field, and nothing is stored.
// Otherwise the values go to the members first and then to the settings; when storing fails, the
// reason is logged and the dialog still ends as OK.
void frmConexaoBD::cmdOk_Click()
{
    if (m_txtServidor->text().isEmpty()) {
        modGlobal::ExibirMensagem(texto(kServidorVazio, "Digite o nome do servidor SQL:"),
            modGlobal::vbCritical, texto(kTituloServidor, "Servidor"));
        m_txtServidor->setFocus();
        return;
    }
    m_servidor = m_txtServidor->text();
    m_usuario = m_txtUsuario->text();
    m_senha = m_txtSenha->text();
    m_provedor = modDataBase::ProvedorDoDado(m_cboProvedor->currentData().toInt());
    if (QString erro;
        !modDataBase::GravarConexao(m_servidor, m_usuario, m_senha, m_provedor, &erro))
        qCWarning(lcJanelaConexao).noquote() << "connection settings not stored:" << erro;
    m_cancelado = false;
    accept();
}

// The flag must be set before reject, as ShowDialog looks at it and not at the dialog's result.
void frmConexaoBD::cmdCancelar_Click()
{
    m_cancelado = true;
    reject();
}

void frmConexaoBD::keyPressEvent(QKeyEvent *evento)
{
    // Esc is the cancel button; only the close box leaves without cancelling.
    if (evento->key() == Qt::Key_Escape) {
        // Going through the button sets m_cancelado; QDialog's own handling of Esc would call
        // reject without it.
        m_cmdCancelar->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// The result of exec is dropped on purpose: the close box rejects the dialog without touching
// m_cancelado, so the answer is then what the flag held before.
int frmConexaoBD::ShowDialog()
{
    exec();
    return m_cancelado ? modGlobal::vbCancel : modGlobal::vbOK;
}

// The callback captures nothing, so it does not depend on the life of contexto or of a window.
// Each call builds a fresh dialog, which reads the stored settings again, blocks until it is
// closed, and takes the server from it before it is destroyed.
void frmConexaoBD::Instalar(ContextoMonitor &contexto)
{
    contexto.JanelaConexao = [] {
        frmConexaoBD janela;
        const int botao = janela.ShowDialog();
        return modDataBase::RespostaJanelaConexao { botao, janela.Servidor() };
    };
}
