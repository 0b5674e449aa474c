/*
 * Checks the typed credentials and, when they are accepted, opens the main window through a
 * function given by the caller. One press of OK runs in a fixed order: validate, store the
 * session, count a failure or look for a refusal, then accept and open. The caption helper is
 * shared with the main window, which calls it again when the operator changes.
 */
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
constexpr TagsCredenciais kTags { 3201, 3202, 3203, 2, 3 };
constexpr qint32 kOperador = 1231;
} // namespace

namespace modLogon {

void MostrarOperadorNoTitulo(ContextoMonitor &contexto, QWidget &principal)
{
    // Built from the caption only once: by the next call the caption already ends in an operator's
    // name, and a rebuilt prefix would carry the old name before the new one.
    if (contexto.PrefixoTitulo.isEmpty())
        contexto.PrefixoTitulo = principal.windowTitle() + QStringLiteral("  ")
            + modInternacional::CarregarTexto(kOperador);
    principal.setWindowTitle(
        contexto.PrefixoTitulo + QLatin1Char(' ') + contexto.OperadorLogado.Nome);
}

} // namespace modLogon

frmLogon::frmLogon(ContextoMonitor &contexto, AbrirPrincipal abrirPrincipal, QWidget *parent)
    : JanelaCredenciais(parent, kTags, true)
    , m_contexto(contexto)
    , m_logon(contexto.Logon())
    , m_abrirPrincipal(std::move(abrirPrincipal))
{
    setObjectName(QStringLiteral("frmLogon"));
    modInternacional::TraduzirFormulario(*this);
    // The login is kept; the rest of the operator starts blank.
    m_contexto.OperadorLogado.Nome.clear();
    m_contexto.OperadorLogado.CodPessoa = 0;
    m_contexto.OperadorLogado.NivelDeAcesso = SessaoOperador::NivelAdministrador;
    m_contexto.OperadorLogado.CodDepartamento = 0;
    connect(cmdOk, &QPushButton::clicked, this, &frmLogon::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLogon::cmdOk_Click()
{
    const QString nome = txtNomeUsuario->text();
    const std::optional<SessaoOperador> operador = m_logon.ValidarOperador(nome, txtSenha->text());
    // Stored before Recusa and Aceitar, which are not passed an operator. After a failed
    // validation the session is left without one.
    m_contexto.OperadorLogado = operador.value_or(m_contexto.OperadorLogado.SemOperador());
    if (!operador) {
        qCInfo(lcJanelaLogon) << "logon refused: wrong user name or password";
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(m_logon.Perfil().credenciaisInvalidas),
            modGlobal::vbCritical, QString());
        if (const auto erro = m_logon.RegistrarFalha(nome); !erro.ok())
            m_logon.MostrarFalhaAuditoria(QStringLiteral("BLOQ_LOGIN_TENTATIVAS_FALHAS"), erro);
        // The window stays open for another try.
        return;
    }
    // Takes the logon off the screen before the refusal message or the main window appears. Hiding
    // sets no dialog result, so reject or accept must still follow.
    hide();
    if (const std::optional<qint32> recusa = m_logon.Recusa()) {
        qCInfo(lcJanelaLogon).noquote()
            << "logon refused for" << operador->Nome << "(text" << *recusa << ")";
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(*recusa), m_logon.IconeDaRecusa(*recusa), QString());
        reject();
        return;
    }
    // Only after the refusal check, so a refused operator is never recorded as accepted.
    m_logon.Aceitar();
    frmMain *principal = m_abrirPrincipal ? m_abrirPrincipal() : nullptr;
    if (principal)
        modLogon::MostrarOperadorNoTitulo(m_contexto, *principal);
    // The dialog is accepted even when no main window was made, for instance with an empty
    // function; AbriuPrincipal tells the two cases apart.
    m_abriuPrincipal = principal != nullptr;
    qCInfo(lcJanelaLogon).noquote() << "operator logged on:" << operador->Nome;
    accept();
}
