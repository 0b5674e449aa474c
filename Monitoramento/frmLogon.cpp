#include "frmLogon.h"

#include "ContextoMonitor.h"
#include "LogonOperador.h"
#include "frmMain.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"

#include <shared/modGlobal.h>

#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcJanelaLogon, "portaris.mon.logon")

namespace {
constexpr qint32 kTitulo = 3201;
constexpr qint32 kNome = 3202;
constexpr qint32 kSenha = 3203;
constexpr qint32 kOperador = 1231;
} // namespace

namespace modLogon {

void MostrarOperadorNoTitulo(ContextoMonitor &contexto, QWidget &principal)
{
    if (contexto.PrefixoTitulo.isEmpty())
        contexto.PrefixoTitulo = principal.windowTitle() + QStringLiteral("  ")
            + modInternacional::CarregarTexto(kOperador);
    principal.setWindowTitle(
        contexto.PrefixoTitulo + QLatin1Char(' ') + contexto.OperadorLogado.Nome);
}

} // namespace modLogon

frmLogon::frmLogon(LogonOperador &logon, AbrirPrincipal abrirPrincipal, QWidget *parent)
    : JanelaCredenciais(parent, kTitulo, kNome, kSenha, true)
    , m_logon(logon)
    , m_abrirPrincipal(std::move(abrirPrincipal))
{
    setObjectName(QStringLiteral("frmLogon"));
    modInternacional::TraduzirFormulario(*this);
    // The login is kept; the rest of the operator starts blank.
    m_logon.Contexto().OperadorLogado.Nome.clear();
    m_logon.Contexto().OperadorLogado.CodPessoa = 0;
    m_logon.Contexto().OperadorLogado.NivelDeAcesso = DadosOperador::NivelAdministrador;
    connect(cmdOk, &QPushButton::clicked, this, &frmLogon::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLogon::cmdOk_Click()
{
    const QString nome = txtNomeUsuario->text();
    const std::optional<DadosOperador> operador = m_logon.ValidarOperador(nome, txtSenha->text());
    m_logon.Contexto().OperadorLogado = operador.value_or(DadosOperador {});
    if (!operador) {
        qCInfo(lcJanelaLogon) << "logon refused: wrong user name or password";
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(LogonOperador::kCredenciaisInvalidas),
            modGlobal::vbCritical, QString());
        m_logon.RegistrarFalha(nome);
        return;
    }
    hide();
    if (const std::optional<qint32> recusa = m_logon.Recusa()) {
        qCInfo(lcJanelaLogon).noquote()
            << "logon refused for" << operador->Nome << "(text" << *recusa << ")";
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(*recusa),
            LogonOperador::IconeDaRecusa(*recusa), QString());
        reject();
        return;
    }
    m_logon.Aceitar();
    frmMain *principal = m_abrirPrincipal ? m_abrirPrincipal() : nullptr;
    if (principal)
        modLogon::MostrarOperadorNoTitulo(m_logon.Contexto(), *principal);
    m_abriuPrincipal = principal != nullptr;
    qCInfo(lcJanelaLogon).noquote() << "operator logged on:" << operador->Nome;
    accept();
}
