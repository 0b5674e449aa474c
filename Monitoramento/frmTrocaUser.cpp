/*
 * Checks the credentials typed and swaps the operator in the shared session, putting the previous
 * one back when the change fails or is refused. cmdOk_Click takes LogonOperador through a fixed
 * order: ValidarOperador, then Recusa, then Aceitar and the audit entry. The window is hidden and
 * reused, so descarregar and closeEvent empty its boxes while Cancel leaves them filled.
 */
#include "frmTrocaUser.h"

#include "CSecurityPolicy.h"
#include "IContextoSeguranca.h"
#include "LogonOperador.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"

#include <shared/modGlobal.h>

#include <QCloseEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcTroca, "portaris.mon.logon")

namespace {
constexpr TagsCredenciais kTagsTrocaUser { 1278, 3202, 3203, 2, 3 };
} // namespace

frmTrocaUser::frmTrocaUser(
    LogonOperador &logon, std::function<void()> depoisDaTroca, QWidget *parent)
    : JanelaCredenciais(parent, kTagsTrocaUser, false)
    , m_logon(logon)
    , m_depoisDaTroca(std::move(depoisDaTroca))
{
    setObjectName(QStringLiteral("frmTrocaUser"));
    setModal(false);
    modInternacional::TraduzirFormulario(*this);
    connect(cmdOk, &QPushButton::clicked, this, &frmTrocaUser::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmTrocaUser::cmdCancelar_Click);
}

void frmTrocaUser::closeEvent(QCloseEvent *evento)
{
    Limpar();
    JanelaCredenciais::closeEvent(evento);
}

void frmTrocaUser::cmdCancelar_Click()
{
    // Only hidden: the typed texts are there when the menu shows it again.
    hide();
}

void frmTrocaUser::descarregar()
{
    Limpar();
    hide();
}

void frmTrocaUser::cmdOk_Click()
{
    SessaoOperador &sessao = m_logon.Contexto().Sessao();
    // A copy, not a reference: the session is overwritten below, and both the way back and the
    // audit entry need the old values.
    const SessaoOperador anterior = sessao;
    const QString nome = txtNomeUsuario->text();
    const std::optional<SessaoOperador> operador = m_logon.ValidarOperador(nome, txtSenha->text());
    // The session changes before the outcome is handled. After a failed check it has no operator
    // while the message is shown and the failure recorded; after a good one it already holds the
    // new operator when Recusa is called.
    sessao = operador.value_or(anterior.SemOperador());
    if (!operador) {
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(m_logon.Perfil().credenciaisInvalidas),
            modGlobal::vbCritical, QString());
        // An error in recording the failure is shown but does not stop the previous session from
        // being restored.
        if (const auto erro = m_logon.RegistrarFalha(nome); !erro.ok())
            m_logon.MostrarFalhaAuditoria(QStringLiteral("BLOQ_LOGIN_TENTATIVAS_FALHAS"), erro);
        sessao = anterior;
        descarregar();
        return;
    }
    if (const std::optional<qint32> recusa = m_logon.Recusa()) {
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(*recusa), m_logon.IconeDaRecusa(*recusa), QString());
        qCInfo(lcTroca).noquote() << "change of operator refused for" << operador->Nome;
        sessao = anterior;
        descarregar();
        return;
    }
    m_logon.Aceitar();
    m_logon.Politica().AddAuditEntry(QStringLiteral("ALTEROU_OPERADOR"),
        QStringLiteral("Operador Anterior: ") + anterior.Nome + QStringLiteral(" Operador Atual:")
            + operador->Nome + QStringLiteral(" - MON"));
    qCInfo(lcTroca).noquote() << "operator changed from" << anterior.Nome << "to" << operador->Nome;
    // Calling an empty std::function would throw, so a window built without a callback skips this
    // step. It runs after Aceitar, with the new operator in the session.
    if (m_depoisDaTroca)
        m_depoisDaTroca();
    descarregar();
}
