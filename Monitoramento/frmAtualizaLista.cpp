/*
 * Builds a small modal window that drives one run of EnvioListas and shows its progress text.
 * SetZarvos makes the sender, the first showEvent queues Form_Activate, and that runs the sender
 * to its end and accepts the dialog. While it runs, m_enviando turns Esc and the close box into a
 * cancel request instead of closing the window.
 */
#include "frmAtualizaLista.h"

#include "console/EnvioListas.h"
#include "modInternacionalJanelas.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr qint32 kTituloLista = 201;
constexpr qint32 kCancelarLista = 3;
// About 3885 x 1470 twips.
constexpr int kLarguraLista = 259;
constexpr int kAlturaLista = 98;

} // namespace

frmAtualizaLista::frmAtualizaLista(ContextoMonitor &contexto, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmAtualizaLista"));
    setModal(true);
    setFixedSize(kLarguraLista, kAlturaLista);
    modInternacional::DefinirTag(*this, kTituloLista);
    auto *coluna = new QVBoxLayout(this);
    lblProgresso = new QLabel(this);
    lblProgresso->setObjectName(QStringLiteral("lblProgresso"));
    pbrProgresso = new QProgressBar(this);
    pbrProgresso->setObjectName(QStringLiteral("pbrProgresso"));
    pbrProgresso->setValue(0);
    pbrProgresso->setTextVisible(false);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    modInternacional::DefinirTag(*cmdCancel, kCancelarLista);
    cmdCancel->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdCancel);
    coluna->addWidget(lblProgresso);
    coluna->addWidget(pbrProgresso);
    coluna->addLayout(botoes);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAtualizaLista::cmdCancel_Click);
    modInternacional::TraduzirFormulario(*this);
}

frmAtualizaLista::~frmAtualizaLista() = default;

// The callback writes into lblProgresso, so the sender must not outlive the window; m_envio owns
// it here.
void frmAtualizaLista::SetZarvos(IColecaoZarvos &zarvos)
{
    m_envio = std::make_unique<EnvioListas>(
        m_contexto, zarvos, [this](const QString &texto) { lblProgresso->setText(texto); });
}

void frmAtualizaLista::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A later show of the same object must not start a second sending.
    if (!m_ativado) {
        m_ativado = true;
        // Once the window is up, as its first work.
        QTimer::singleShot(0, this, &frmAtualizaLista::Form_Activate);
    }
}

void frmAtualizaLista::closeEvent(QCloseEvent *evento)
{
    // The close box is a cancel while a terminal is served.
    if (m_enviando) {
        evento->ignore();
        cmdCancel_Click();
        return;
    }
    QDialog::closeEvent(evento);
}

// Without SetZarvos there is no sender and the window just closes. The flag spans the whole of
// Executar, so that a close during the call cannot end the dialog under it. The result is Accepted
// after a cancel too.
void frmAtualizaLista::Form_Activate()
{
    if (m_envio) {
        m_enviando = true;
        m_envio->Executar();
        m_enviando = false;
    }
    accept();
}

// Button, Esc and close box all arrive here; after the first request the others do nothing.
void frmAtualizaLista::cmdCancel_Click()
{
    if (!m_envio || m_envio->Cancelado())
        return;
    cmdCancel->setEnabled(false);
    m_envio->Cancelar();
}

void frmAtualizaLista::reject()
{
    // Esc presses Cancel; the window closes itself once the terminal being
    // served is done.
    if (m_enviando)
        cmdCancel_Click();
    else
        QDialog::reject();
}
