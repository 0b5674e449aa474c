#include "frmLogoff.h"

#include "ContextoMonitor.h"
#include "LogonOperador.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"

#include <shared/modGlobal.h>

#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcLogoff, "portaris.mon.logon")

namespace {
constexpr qint32 kTitulo = 1001;
constexpr qint32 kNome = 1002;
constexpr qint32 kSenha = 1003;
} // namespace

frmLogoff::frmLogoff(LogonOperador &logon, QWidget *parent)
    : JanelaCredenciais(parent, kTitulo, kNome, kSenha, true)
    , m_logon(logon)
{
    setObjectName(QStringLiteral("frmLogoff"));
    modInternacional::TraduzirFormulario(*this);
    connect(cmdOk, &QPushButton::clicked, this, &frmLogoff::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLogoff::cmdOk_Click()
{
    const std::optional<DadosOperador> operador
        = m_logon.ValidarOperador(txtNomeUsuario->text(), txtSenha->text());
    if (!operador) {
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(LogonOperador::kCredenciaisInvalidasLogoff),
            modGlobal::vbCritical, QString());
        return;
    }
    // The logoff entry the main window writes names the confirming operator.
    m_logon.Contexto().OperadorLogado = *operador;
    m_quit = true;
    qCInfo(lcLogoff).noquote() << "logoff confirmed by" << operador->Nome;
    accept();
}
