/*
 * Puts the settings of the REP manager link on screen and passes the clicks to m_config, which
 * holds the state and the rules. Typically lerCaixas copies the boxes into m_config, one action
 * runs, and then espelhar shows a changed state or responder handles a message, the focus and
 * closing. aplicarLayout moves the same boxes between the server's rows and the file's. Building
 * has a fixed order: dispor and conectar use the controls criarControles makes, and aplicarLayout
 * needs the grid from dispor.
 */
#include "frmConfigGerenciadorRep.h"

#include "CriarControle.h"
#include "IContextoRep.h"
#include "TextosBotoes.h"
#include "modConfig.h"
#include "modInternacional.h"

#include <shared/CFileDialog.h>
#include <shared/modGlobal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr qint32 kTituloRep = 13683;
constexpr qint32 kHabilitado = 1438;
constexpr qint32 kBancoRep = 13685;
constexpr qint32 kServidorRep = 13686;
constexpr qint32 kNomeBDRep = 13687;
constexpr qint32 kUsuarioRep = 13688;
constexpr qint32 kSenhaRep = 1229;
constexpr qint32 kProvedorRep = 13736;
constexpr qint32 kCpfRep = 13771;
constexpr qint32 kTestarRep = 13690;
constexpr qint32 kCaminhoMDB = 13695;
constexpr qint32 kProvedorOleDbRep = 13737;
constexpr qint32 kProvedorNativoRep = 13738;
constexpr qint32 kDesabilitarRep = 13663;
constexpr qint32 kSelecioneArquivo = 2479;
constexpr qint32 kArquivosBanco = 2480;
constexpr qint32 kTodosArquivos = 2481;

// The columns' lengths in the settings row; an enciphered password takes
// 16 digits for each 8 characters of the 128 its column holds.
constexpr int kTamanhoCaminho = 255;
constexpr int kTamanhoNomeBD = 60;
constexpr int kTamanhoUsuario = 128;
// 128 digits / 16 * 8 characters = 64; a longer password would not fit its column once enciphered.
constexpr int kTamanhoSenha = 64;
// Leaves room for a CPF typed with punctuation, 14 characters as in 123.456.789-09; saving strips
// it to 11.
constexpr int kTamanhoCpf = 20;

// The rows inside the frame, as the two layouts place them.
enum LinhaRep { kLinhaBanco, kLinhaCaminho, kLinha2, kLinha3, kLinha4, kLinhaProvedor, kLinhaCpf };

} // namespace

frmConfigGerenciadorRep::frmConfigGerenciadorRep(IContextoRep &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_config(contexto)
{
    setObjectName(QStringLiteral("frmConfigGerenciadorRep"));
    setModal(true);
    modInternacional::DefinirTag(*this, kTituloRep);
    criarControles();
    dispor();
    conectar();
    modInternacional::TraduzirFormulario(*this);
    // Fixed at the size of the server's layout, the larger one, whichever
    // shows first.
    aplicarLayout(true);
    // Measured while the server's rows are placed and before Abrir can change them; the width is
    // at least 520, the height what the layout asks for.
    const QSize tamanho = sizeHint().expandedTo(QSize(520, 0));
    m_config.Abrir();
    espelhar();
    setFixedSize(tamanho);
}

frmConfigGerenciadorRep::~frmConfigGerenciadorRep()
{
    // Covers a window destroyed without passing through done. After a normal close this is a
    // second call to Fechar, which therefore has to bear repetition.
    m_config.Fechar();
}

void frmConfigGerenciadorRep::AbrirJanela()
{
    exec();
}

void frmConfigGerenciadorRep::criarControles()
{
    chkHabilitaGerenciador = CriarControle<QCheckBox>(this, "chkHabilitaGerenciador", kHabilitado);
    m_moldura = new QGroupBox(this);
    m_moldura->setObjectName(QStringLiteral("fraGerenciador"));
    QWidget *f = m_moldura;
    lblBancos = CriarControle<QLabel>(f, "lblBancos", kBancoRep);
    OptSql = CriarControle<QRadioButton>(f, "OptSql");
    OptSql->setText(QStringLiteral("Sql Server"));
    OptAccess = CriarControle<QRadioButton>(f, "OptAccess");
    OptAccess->setText(QStringLiteral("Access"));
    // The file engine is kept for a link already stored, never offered.
    OptAccess->setVisible(false);
    lblServer = CriarControle<QLabel>(f, "lblServer", kServidorRep);
    lblCaminhoMDB = CriarControle<QLabel>(f, "lblCaminhoMDB", kCaminhoMDB);
    txtCaminhoBD = CriarControle<QLineEdit>(f, "txtCaminhoBD");
    txtCaminhoBD->setMaxLength(kTamanhoCaminho);
    cmdEscolheArquivo = CriarControle<QPushButton>(f, "cmdEscolheArquivo");
    cmdEscolheArquivo->setText(QStringLiteral("..."));
    lblNomeBD = CriarControle<QLabel>(f, "lblNomeBD", kNomeBDRep);
    txtNomeBD = CriarControle<QLineEdit>(f, "txtNomeBD");
    txtNomeBD->setMaxLength(kTamanhoNomeBD);
    lblUsuario = CriarControle<QLabel>(f, "lblUsuario", kUsuarioRep);
    txtUsuario = CriarControle<QLineEdit>(f, "txtUsuario");
    txtUsuario->setMaxLength(kTamanhoUsuario);
    lblSenha = CriarControle<QLabel>(f, "lblSenha", kSenhaRep);
    txtSenha = CriarControle<QLineEdit>(f, "txtSenha");
    txtSenha->setEchoMode(QLineEdit::Password);
    txtSenha->setMaxLength(kTamanhoSenha);
    lblProvedor = CriarControle<QLabel>(f, "lblProvedor", kProvedorRep);
    cboProvedor = CriarControle<QComboBox>(f, "cboProvedor");
    // The order of the entries matters: m_config works with the index, 0 for SQLOLEDB.1 and 1 for
    // SQLNCLI11, not with the data values 1 and 2.
    cboProvedor->addItem(modInternacional::CarregarTexto(kProvedorOleDbRep), 1);
    cboProvedor->addItem(modInternacional::CarregarTexto(kProvedorNativoRep), 2);
    lblCpfResponsavel = CriarControle<QLabel>(f, "lblCpfResponsavel", kCpfRep);
    txtCpfResponsavel = CriarControle<QLineEdit>(f, "txtCpfResponsavel");
    txtCpfResponsavel->setMaxLength(kTamanhoCpf);
    cmdTestar = CriarControle<QPushButton>(this, "cmdTestar", kTestarRep);
    cmdOK = CriarControle<QPushButton>(this, "cmdOK", kOk);
    cmdCancelar = CriarControle<QPushButton>(this, "cmdCancelar", kCancelar);
}

void frmConfigGerenciadorRep::dispor()
{
    m_grade = new QGridLayout(m_moldura);
    auto *opcoes = new QHBoxLayout;
    opcoes->addWidget(OptSql);
    opcoes->addWidget(OptAccess);
    opcoes->addStretch();
    m_grade->addWidget(lblBancos, kLinhaBanco, 0);
    m_grade->addLayout(opcoes, kLinhaBanco, 1, 1, 2);
    // Both labels share one cell, and aplicarLayout shows just one of them. It also places the
    // name, login and password rows, which are left out here.
    m_grade->addWidget(lblServer, kLinhaCaminho, 0);
    m_grade->addWidget(lblCaminhoMDB, kLinhaCaminho, 0);
    m_grade->addWidget(txtCaminhoBD, kLinhaCaminho, 1);
    m_grade->addWidget(cmdEscolheArquivo, kLinhaCaminho, 2);
    m_grade->addWidget(lblProvedor, kLinhaProvedor, 0);
    m_grade->addWidget(cboProvedor, kLinhaProvedor, 1, 1, 2);
    m_grade->addWidget(lblCpfResponsavel, kLinhaCpf, 0);
    m_grade->addWidget(txtCpfResponsavel, kLinhaCpf, 1, 1, 2);
    m_grade->setColumnStretch(1, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cmdTestar);
    botoes->addStretch();
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancelar);
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(chkHabilitaGerenciador);
    coluna->addWidget(m_moldura);
    coluna->addLayout(botoes);
}

void frmConfigGerenciadorRep::conectar()
{
    // The handlers hang on clicked, which Qt emits for the user's action but not for setChecked.
    // With toggled, the setChecked calls in espelhar would set these actions off again.
    connect(chkHabilitaGerenciador, &QCheckBox::clicked, this, [this](bool marcado) {
        lerCaixas();
        m_config.ClicarHabilita(marcado);
        espelhar();
    });
    connect(OptSql, &QRadioButton::clicked, this, [this] {
        lerCaixas();
        m_config.SelecionarSql();
        espelhar();
    });
    connect(OptAccess, &QRadioButton::clicked, this, [this] {
        // SelecionarAccess sets aside the texts m_config holds, so the boxes have to be read first
        // or the server values just typed would be lost.
        lerCaixas();
        m_config.SelecionarAccess();
        espelhar();
    });
    connect(
        cmdEscolheArquivo, &QPushButton::clicked, this, &frmConfigGerenciadorRep::escolherArquivo);
    connect(cmdTestar, &QPushButton::clicked, this, [this] {
        lerCaixas();
        responder(m_config.Testar());
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmConfigGerenciadorRep::clicarOK);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Places the three movable rows for one engine; -1 marks a row the engine lacks. The server has
// name, login and password in rows 2 to 4; a file hides the name and has login in row 2 and
// password in row 3. The provider and CPF rows, 5 and 6, keep their places.
void frmConfigGerenciadorRep::aplicarLayout(bool sql)
{
    // The server's rows: name, login, password; the file's: login, password.
    struct Linha
    {
        QLabel *rotulo;
        QLineEdit *caixa;
        int linhaSql;
        int linhaArquivo;
    };
    const Linha linhas[] = { { lblNomeBD, txtNomeBD, kLinha2, -1 },
        { lblUsuario, txtUsuario, kLinha3, kLinha2 }, { lblSenha, txtSenha, kLinha4, kLinha3 } };
    for (const Linha &l : linhas) {
        // Taken out first because the same widget may go into another cell; it stays a child of
        // the frame, so lerCaixas can read it even when hidden.
        m_grade->removeWidget(l.rotulo);
        m_grade->removeWidget(l.caixa);
        const int linha = sql ? l.linhaSql : l.linhaArquivo;
        l.rotulo->setVisible(linha >= 0);
        l.caixa->setVisible(linha >= 0);
        if (linha < 0)
            continue;
        m_grade->addWidget(l.rotulo, linha, 0);
        m_grade->addWidget(l.caixa, linha, 1, 1, 2);
    }
    // The server's box takes the width the file's "..." leaves.
    m_grade->removeWidget(txtCaminhoBD);
    m_grade->addWidget(txtCaminhoBD, kLinhaCaminho, 1, 1, sql ? 2 : 1);
    lblServer->setVisible(sql);
    lblCaminhoMDB->setVisible(!sql);
    cmdEscolheArquivo->setVisible(!sql);
    lblProvedor->setVisible(sql);
    cboProvedor->setVisible(sql);
}

void frmConfigGerenciadorRep::lerCaixas()
{
    m_config.DefinirCampos(
        { txtCaminhoBD->text(), txtNomeBD->text(), txtUsuario->text(), txtSenha->text() },
        txtCpfResponsavel->text());
    m_config.DefinirProvedor(cboProvedor->currentIndex());
}

void frmConfigGerenciadorRep::espelhar()
{
    const ConfigGerenciadorRep::Estado &e = m_config.estado();
    chkHabilitaGerenciador->setChecked(e.marcado);
    // The buttons exclude each other as children of one frame, and Qt ignores clearing the checked
    // one. For a file link it is the second call, checking OptAccess, that clears OptSql.
    OptSql->setChecked(e.sql);
    OptAccess->setChecked(!e.sql);
    OptAccess->setEnabled(e.accessHabilitado);
    // layoutSql is separate from sql: before the first tick the server option is selected while
    // the file's rows show.
    aplicarLayout(e.layoutSql);
    // The CPF box is not in this list, so it stays editable while the integration is off.
    for (QWidget *w : std::initializer_list<QWidget *> { lblBancos, OptSql, lblServer,
             lblCaminhoMDB, txtCaminhoBD, lblNomeBD, txtNomeBD, lblUsuario, txtUsuario, lblSenha,
             txtSenha, lblProvedor, cboProvedor, cmdTestar })
        w->setEnabled(e.camposHabilitados);
    // Independent of camposHabilitados; only the hiding in aplicarLayout takes this button away.
    cmdEscolheArquivo->setEnabled(true);
    cmdOK->setEnabled(e.okHabilitado);
    txtCaminhoBD->setText(e.campos.caminho);
    txtNomeBD->setText(e.campos.nomeBD);
    txtUsuario->setText(e.campos.usuario);
    txtSenha->setText(e.campos.senha);
    txtCpfResponsavel->setText(e.cpf);
    cboProvedor->setCurrentIndex(e.provedor);
}

void frmConfigGerenciadorRep::responder(const ConfigGerenciadorRep::Resposta &resposta)
{
    // SalvarHabilitada may have stripped the CPF's punctuation; the other boxes still hold what
    // lerCaixas read.
    txtCpfResponsavel->setText(m_config.estado().cpf);
    if (resposta.mensagem != 0) {
        const QString texto = modInternacional::CarregarTexto(resposta.mensagem);
        // Tested before fechar because a failed SalvarDesabilitada sets both, and its error has to
        // show as critical with the details.
        if (resposta.erro)
            modGlobal::ExibirMensagem(
                texto, modGlobal::vbCritical, resposta.erro, windowTitle(), -1);
        else if (resposta.fechar)
            modGlobal::ExibirMensagem(texto, modGlobal::vbOKOnly, std::nullopt, {}, -1);
        else
            modGlobal::ExibirMensagem(
                texto, modGlobal::vbCritical, std::nullopt, windowTitle(), -1);
    }
    if (resposta.foco == ConfigGerenciadorRep::Foco::Caminho)
        txtCaminhoBD->setFocus();
    else if (resposta.foco == ConfigGerenciadorRep::Foco::Cpf)
        txtCpfResponsavel->setFocus();
    // Comes last because accept ends the window; it goes through done, which closes the test's
    // connection.
    if (resposta.fechar)
        accept();
}

void frmConfigGerenciadorRep::clicarOK()
{
    lerCaixas();
    if (m_config.estado().marcado) {
        responder(m_config.SalvarHabilitada());
        return;
    }
    const qint32 resposta = modGlobal::ExibirMensagem(
        modInternacional::CarregarTexto(kDesabilitarRep), modGlobal::vbYesNo, std::nullopt, {}, -1);
    // Any answer but Yes closes the window and leaves the stored link as it was.
    if (resposta == modGlobal::vbYes)
        responder(m_config.SalvarDesabilitada());
    else
        reject();
}

// Changes only the box; m_config learns of the path at the next lerCaixas. Cancelling or an empty
// name keeps the old path.
void frmConfigGerenciadorRep::escolherArquivo()
{
    CFileDialog dialogo;
    dialogo.Extension(QStringLiteral("db"));
    dialogo.DialogTitle(modInternacional::CarregarTexto(kSelecioneArquivo));
    dialogo.Directory(modConfig::ObterDiretorio(txtCaminhoBD->text()));
    dialogo.Filter(modInternacional::CarregarTexto(kArquivosBanco) + QStringLiteral(" (*.db)|*.db|")
        + modInternacional::CarregarTexto(kTodosArquivos) + QStringLiteral(" (*.*)|*.*"));
    dialogo.FilterIndex(1);
    if (dialogo.ShowOpen() && !dialogo.FileName().isEmpty())
        txtCaminhoBD->setText(dialogo.FileName());
}

// accept, reject and the title bar's close button all end here, so this one override closes the
// connection on each of those ways out.
void frmConfigGerenciadorRep::done(int resultado)
{
    m_config.Fechar();
    QDialog::done(resultado);
}
