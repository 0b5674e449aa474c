/*
 * Shows the database connection settings for editing and hands them to modDataBase to be stored.
 * The constructor builds the widgets, fills them from the current settings and adapts them to the
 * chosen provider. ShowDialog runs the window modally and turns the way it was closed into a
 * button code, using m_cancelado to tell the cancel button from the close box. Instalar puts a
 * callback into the program object that shows the window and returns that code with the server.
 * The profile is held by reference throughout, so it must outlive the window and the callback.
 */
#include "frmConexaoBD.h"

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

Q_LOGGING_CATEGORY(lcJanelaConexao, "portaris.conexao")

frmConexaoBD::frmConexaoBD(const modDataBase::PerfilConexao &perfil, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , m_perfil(perfil)
    , m_lblServidor(new QLabel(this))
    , m_txtServidor(new QLineEdit(this))
    , m_txtUsuario(new QLineEdit(this))
    , m_txtSenha(new QLineEdit(this))
    , m_cboProvedor(new QComboBox(this))
    , m_cmdOk(new QPushButton(this))
    , m_cmdCancelar(new QPushButton(this))
{
    // The widgets must exist and be connected before carregar fills them.
    montar();
    carregar();
    modInternacional::TraduzirFormulario(*this);
    // Runs last because the server label and the login fields depend on the provider. The combo
    // box signals only a change of row, so choosing the row that is already current would not
    // trigger it, and the translation pass comes after the filling.
    provedorEscolhido();
}

void frmConexaoBD::montar()
{
    setObjectName(QStringLiteral("frmConexaoBD"));
    modInternacional::DefinirTag(*this, m_perfil.textoTitulo);
    setWindowTitle(modInternacional::CarregarTextoOu(m_perfil.textoTitulo, "Banco de Dados"));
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
    m_lblServidor->setText(QStringLiteral("Servidor SQL:"));
    modInternacional::DefinirTag(*lblUsuario, m_perfil.textoUsuario);
    modInternacional::DefinirTag(*lblSenha, m_perfil.textoSenha);
    // A profile with 0 here has no text for this label, which then keeps "Provedor:".
    if (m_perfil.textoProvedor != 0)
        modInternacional::DefinirTag(*label1, m_perfil.textoProvedor);
    m_txtSenha->setEchoMode(QLineEdit::Password);
    m_cmdOk->setText(QStringLiteral("OK"));
    modInternacional::DefinirTag(*m_cmdOk, m_perfil.textoOK);
    m_cmdOk->setDefault(true);
    m_cmdCancelar->setText(QStringLiteral("Cancelar"));
    modInternacional::DefinirTag(*m_cmdCancelar, m_perfil.textoCancelar);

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
    // Ties the window to its size hint: the operator cannot resize it, and it adjusts itself when
    // a translated label is longer.
    tudo->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdOk, &QPushButton::clicked, this, &frmConexaoBD::cmdOk_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmConexaoBD::cmdCancelar_Click);
    // Also fires while carregar fills the list, not only when the operator chooses.
    connect(m_cboProvedor, &QComboBox::currentIndexChanged, this, &frmConexaoBD::provedorEscolhido);
}

void frmConexaoBD::carregar()
{
    // The row shows a translated text, but its data is p.dado. The provider is found again through
    // that value, so the texts can change freely.
    for (const modDataBase::ProvedorConexao &p : m_perfil.provedores)
        m_cboProvedor->addItem(modInternacional::CarregarTextoOu(p.idTexto, p.provedor), p.dado);
    // The stored provider is chosen, so that OK keeps it: the first row would
    // silently drop the encrypted link, or switch a site on a database file
    // to a server.
    const int linha = m_cboProvedor->findData(
        modDataBase::DadoDoProvedor(m_perfil, modDataBase::ObterProvedor()));
    // findData gives -1 when the stored provider is not in this profile's list; the first row is
    // then taken.
    m_cboProvedor->setCurrentIndex(std::max(linha, 0));
    // The profile decides the source: the separate getters of modDataBase, or the stored settings
    // read together as one record.
    if (m_perfil.padroesNaJanela) {
        m_txtUsuario->setText(DadosUsuario());
        m_txtSenha->setText(DadosSenha());
        m_txtServidor->setText(CaminhoServidor());
    } else {
        const modDataBase::DadosConexao dados = modDataBase::DadosGravados();
        m_txtUsuario->setText(dados.usuario);
        m_txtSenha->setText(dados.senha);
        m_txtServidor->setText(dados.servidor);
    }
    m_txtServidor->selectAll();
}

// Asks modDataBase whether the chosen row stands for a database file and sets the server label and
// the login fields to match.
void frmConexaoBD::provedorEscolhido()
{
    const bool arquivo = modDataBase::ProvedorArquivo(
        modDataBase::ProvedorDoDado(m_perfil, m_cboProvedor->currentData().toInt()));
    // A database file needs no login: the fields stay, but say so.
    m_lblServidor->setText(arquivo
            ? modInternacional::CarregarTextoOu(m_perfil.textoArquivoBanco, "Arquivo do banco:")
            : modInternacional::CarregarTextoOu(m_perfil.textoServidor, "Servidor SQL:"));
    // A disabled field keeps its text, so switching to a file and back loses nothing, and OK still
    // passes on the login and password it holds.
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

void frmConexaoBD::cmdOk_Click()
{
    // Only the server is required; an empty login or password is accepted. The window stays open
    // with the focus on the missing field, and nothing has been copied or stored yet.
    if (m_txtServidor->text().isEmpty()) {
        modDataBase::ExibirMensagemConexao(m_perfil, m_perfil.servidorVazio);
        m_txtServidor->setFocus();
        return;
    }
    // Copied to the members first, so the getters give the accepted values even if storing them
    // fails.
    m_servidor = m_txtServidor->text();
    m_usuario = m_txtUsuario->text();
    m_senha = m_txtSenha->text();
    m_provedor = modDataBase::ProvedorDoDado(m_perfil, m_cboProvedor->currentData().toInt());
    // A failure to store is only logged: the window still closes with OK.
    if (QString erro;
        !modDataBase::GravarConexao(m_servidor, m_usuario, m_senha, m_provedor, &erro))
        qCWarning(lcJanelaConexao).noquote() << "connection settings not stored:" << erro;
    m_cancelado = false;
    accept();
}

// The flag is what separates this from the close box, since both end in a rejected dialog.
void frmConexaoBD::cmdCancelar_Click()
{
    m_cancelado = true;
    reject();
}

void frmConexaoBD::keyPressEvent(QKeyEvent *evento)
{
    // Esc is the cancel button; only the close box leaves without cancelling.
    if (evento->key() == Qt::Key_Escape) {
        // QDialog's own handling of Esc would reject without setting m_cancelado, and ShowDialog
        // would then answer as for the close box.
        m_cmdCancelar->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

int frmConexaoBD::ShowDialog()
{
    // Cleared on each showing, because a kept window may still carry the flag from an earlier
    // cancel.
    m_cancelado = false;
    if (exec() == QDialog::Accepted)
        return modGlobal::vbOK;
    if (m_cancelado)
        return modGlobal::vbCancel;
    // Reached only through the close box. Servidor() then still gives the server of the last OK,
    // or an empty text if there was none.
    return m_perfil.fecharRepete ? modGlobal::vbOK : 0;
}

// Chooses between a new window for each request and a single one kept for the whole run, as the
// profile says.
void frmConexaoBD::Instalar(modDataBase::ProgramaBanco &programa)
{
    const modDataBase::PerfilConexao &perfil = programa.Perfil();
    if (!perfil.janelaUnica) {
        // A new window reads the current settings each time, so text typed and then cancelled is
        // gone at the next request.
        programa.JanelaConexao = [&perfil] {
            frmConexaoBD janela(perfil);
            const int botao = janela.ShowDialog();
            return modDataBase::RespostaJanelaConexao { botao, janela.Servidor() };
        };
        return;
    }
    // Loaded at the first request and kept: shown again, it holds what the
    // operator typed last.
    programa.JanelaConexao = [&perfil, janela = std::shared_ptr<frmConexaoBD>()]() mutable {
        // The constructor alone loads the settings, so the kept window does not read them again.
        // The shared pointer lets the callback be copied, and copies made after the first request
        // use the same window.
        if (!janela)
            janela = std::make_shared<frmConexaoBD>(perfil);
        const int botao = janela->ShowDialog();
        return modDataBase::RespostaJanelaConexao { botao, janela->Servidor() };
    };
}
