/*
 * Asks an administrator's login and password and passes the decision on, either to the queue of
 * terminal requests (mode 0) or as signals for a console release (mode 1). A Solicitar method
 * fills the members and shows the window; OK, Cancel or the timer then answers and goes through
 * fechar, which empties everything by Descarregar. m_modo selects the route of the answer, and
 * m_pedido names the request it belongs to. Answers are given before fechar, since that resets
 * m_pedido.
 */
#include "frmAutorizacao.h"

#include "ContextoMonitor.h"
#include "modInternacionalJanelas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcAutorizacao, "portaris.mon.autorizacao")

namespace {

constexpr qint32 kTituloAutorizacao = 3601;
constexpr qint32 kPessoa = 3602;
constexpr qint32 kLocal = 3603;
constexpr qint32 kUsuario = 3604;
constexpr qint32 kSenha = 3605;
constexpr qint32 kOK = 2;
constexpr qint32 kCancelar = 3;
constexpr int kTamanhoMaximo = 15;
constexpr int kIntervaloMs = 500;

const QString kSemPessoa = QStringLiteral("-");

} // namespace

// The window gets no Qt parent, so dono neither owns it nor keeps it above itself; dono serves
// only to place it.
frmAutorizacao::frmAutorizacao(ContextoMonitor &contexto, COLAutorizacoes *fila, QWidget *dono)
    : QDialog(nullptr,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
    , m_fila(fila)
    , m_dono(dono)
    , m_consentimento(contexto)
{
    setObjectName(QStringLiteral("frmAutorizacao"));
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Autorização"));

    Label3 = new QLabel(QStringLiteral("Pessoa:"), this);
    lblPessoa = new QLabel(this);
    Label5 = new QLabel(QStringLiteral("Local:"), this);
    lblLocal = new QLabel(this);
    auto *quadro = new QGroupBox(this);
    Label1 = new QLabel(QStringLiteral("Usuário:"), quadro);
    txtUsuario = new QLineEdit(quadro);
    Label2 = new QLabel(QStringLiteral("Senha:"), quadro);
    txtSenha = new QLineEdit(quadro);
    cmdOK = new QPushButton(QStringLiteral("&OK"), quadro);
    cmdCancelar = new QPushButton(QStringLiteral("C&ancelar"), quadro);
    tmrTimeout = new QTimer(this);
    lblPessoa->setObjectName(QStringLiteral("lblPessoa"));
    lblLocal->setObjectName(QStringLiteral("lblLocal"));
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    txtSenha->setObjectName(QStringLiteral("txtSenha"));
    txtUsuario->setMaxLength(kTamanhoMaximo);
    txtSenha->setMaxLength(kTamanhoMaximo);
    txtSenha->setEchoMode(QLineEdit::Password);
    Label1->setBuddy(txtUsuario);
    Label2->setBuddy(txtSenha);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    tmrTimeout->setInterval(kIntervaloMs);

    auto *pessoa = new QGridLayout;
    pessoa->addWidget(Label3, 0, 0);
    pessoa->addWidget(lblPessoa, 0, 1);
    pessoa->addWidget(Label5, 1, 0);
    pessoa->addWidget(lblLocal, 1, 1);
    pessoa->setColumnStretch(1, 1);
    auto *credenciais = new QGridLayout(quadro);
    credenciais->addWidget(Label1, 0, 0);
    credenciais->addWidget(txtUsuario, 0, 1);
    credenciais->addWidget(Label2, 1, 0);
    credenciais->addWidget(txtSenha, 1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancelar);
    credenciais->addLayout(botoes, 2, 0, 1, 2);
    auto *coluna = new QVBoxLayout(this);
    coluna->addLayout(pessoa);
    coluna->addWidget(quadro);
    // The window follows its size hint, so a longer name set while it is open widens it.
    coluna->setSizeConstraint(QLayout::SetFixedSize);

    modInternacional::DefinirTag(*this, kTituloAutorizacao);
    modInternacional::DefinirTag(*Label3, kPessoa);
    modInternacional::DefinirTag(*Label5, kLocal);
    modInternacional::DefinirTag(*Label1, kUsuario);
    modInternacional::DefinirTag(*Label2, kSenha);
    modInternacional::DefinirTag(*cmdOK, kOK);
    modInternacional::DefinirTag(*cmdCancelar, kCancelar);
    modInternacional::TraduzirFormulario(*this);

    connect(cmdOK, &QPushButton::clicked, this, &frmAutorizacao::cmdOK_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmAutorizacao::cmdCancelar_Click);
    connect(tmrTimeout, &QTimer::timeout, this, &frmAutorizacao::tmrTimeout_Timer);
}

frmAutorizacao::~frmAutorizacao() = default;

// There is no queue request behind this mode, so m_pedido is 0 and the timer is stopped: the
// window waits without a time limit. Person and place show a dash, which also goes into the audit
// entry.
void frmAutorizacao::SolicitarAutorizacaoSimples(MetodoLiberacao metodo, qint32 zarvo, quint8 rele)
{
    m_modo = 1;
    m_pedido = 0;
    m_metodo = metodo;
    m_zarvo = zarvo;
    m_rele = rele;
    m_pessoa = m_local = kSemPessoa;
    lblPessoa->setText(m_pessoa);
    lblLocal->setText(m_local);
    m_pedindo = true;
    tmrTimeout->stop();
    mostrar();
}

void frmAutorizacao::SolicitarAutorizacao(const CAutorizacao &pedido, qint32 segundosTimeout)
{
    Q_UNUSED(segundosTimeout); // the queue keeps the limit and the time shown
    m_modo = 0;
    m_pedido = pedido.Id;
    m_pessoa = pedido.Pessoa;
    m_local = pedido.LocalDestino;
    lblPessoa->setText(m_pessoa);
    lblLocal->setText(m_local);
    m_pedindo = true;
    // Has to be tested before mostrar makes the window visible; a request put into an open window
    // gives no sound.
    if (!isVisible())
        QApplication::beep();
    // Starting a running timer would begin its interval anew: calls every 300 ms would keep a 500
    // ms tick from ever coming.
    if (!tmrTimeout->isActive())
        tmrTimeout->start();
    mostrar();
}

// An open window is left where the user may have moved it. Otherwise the size is settled first,
// because the position is reckoned from it: with the owner's centre at (800, 500) and a window of
// 300 x 200, rect().center() is (149, 99) and the window goes to (651, 401). With no visible owner
// the position is not set here.
void frmAutorizacao::mostrar()
{
    if (isVisible())
        return;
    adjustSize();
    if (m_dono && m_dono->isVisible())
        move(m_dono->frameGeometry().center() - rect().center());
    show();
    raise();
}

// Gives no answer to anyone. It also wipes the typed login and password, so the next request opens
// with empty fields.
void frmAutorizacao::Descarregar()
{
    tmrTimeout->stop();
    m_pedindo = false;
    m_pedido = 0;
    m_pessoa.clear();
    m_local.clear();
    txtUsuario->clear();
    txtSenha->clear();
    lblPessoa->clear();
    lblLocal->clear();
    hide();
}

void frmAutorizacao::fechar()
{
    Descarregar();
    // A mode-1 window lives for one release.
    if (m_modo == 1)
        deleteLater();
}

// The login is checked once, and whatever comes out ends the request. An error text is only
// logged; concedido alone decides.
void frmAutorizacao::cmdOK_Click()
{
    const QString login = txtUsuario->text();
    const ConsentimentoOperador::Resultado r = m_consentimento.Verificar(login, txtSenha->text());
    if (!r.erro.isEmpty())
        m_contexto.GravarFalha(QStringLiteral("Consent refused: ") + r.erro);
    // Copied because fechar clears both members before the log's entry is followed by Auditar.
    const QString pessoa = m_pessoa;
    const QString local = m_local;
    if (m_modo == 0) {
        if (m_fila && m_pedido != 0)
            (void)m_fila->Responder(m_pedido, r.concedido);
    } else {
        // Liberar goes out before Encerrada, so a directly connected listener gets the release
        // before it hears that the window ended.
        if (r.concedido)
            emit Liberar(m_metodo, m_zarvo, m_rele);
        emit Encerrada();
    }
    qCInfo(lcAutorizacao).noquote()
        << "consent" << (r.concedido ? "given" : "refused") << "for" << pessoa << local;
    // The window is hidden before the audit entry is written. In mode 1 deleteLater waits for the
    // event loop, so m_consentimento can still be used after this call.
    fechar();
    (void)m_consentimento.Auditar(pessoa, local, login, r);
}

void frmAutorizacao::cmdCancelar_Click()
{
    if (m_modo == 0) {
        if (m_fila && m_pedido != 0)
            (void)m_fila->Responder(m_pedido, false);
    } else {
        emit Encerrada();
    }
    fechar();
}

// The queue judges the time, this only asks it; a limit passed just after a tick is noticed at the
// next one, up to about 500 ms later.
void frmAutorizacao::tmrTimeout_Timer()
{
    if (m_modo != 0 || !m_fila || m_pedido == 0) {
        tmrTimeout->stop();
        return;
    }
    if (!m_fila->TempoEsgotado(m_pedido))
        return;
    (void)m_fila->Responder(m_pedido, false);
    fechar();
}

// QDialog::reject is not called: the request must be answered first, and fechar does the hiding.
void frmAutorizacao::reject()
{
    cmdCancelar_Click();
}

void frmAutorizacao::closeEvent(QCloseEvent *evento)
{
    // Closed by the window system while it asks: as Cancel.
    if (m_pedindo) {
        // The event is refused because cmdCancelar_Click hides the window itself.
        evento->ignore();
        cmdCancelar_Click();
        return;
    }
    QDialog::closeEvent(evento);
}
