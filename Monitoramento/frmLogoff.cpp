#include "frmLogoff.h"

#include "IContextoSeguranca.h"
#include "LogonOperador.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"

#include <shared/modGlobal.h>

#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcLogoff, "portaris.mon.logon")

namespace {
constexpr TagsCredenciais kTagsLogoff { 1001, 1002, 1003, 2, 3 };
constexpr qint32 kCredenciaisInvalidas = 1004;
} // namespace

frmLogoff::frmLogoff(LogonOperador &logon, QWidget *parent)
    : JanelaCredenciais(parent, kTagsLogoff, true)
    , m_logon(logon)
{
    setObjectName(QStringLiteral("frmLogoff"));
    modInternacional::TraduzirFormulario(*this);
    connect(cmdOk, &QPushButton::clicked, this, &frmLogoff::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLogoff::cmdOk_Click()
{
    const QString nome = txtNomeUsuario->text();
    const std::optional<SessaoOperador> operador = m_logon.ValidarOperador(nome, txtSenha->text());
    if (!operador) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kCredenciaisInvalidas),
            modGlobal::vbCritical, QString());
        // Counted and audited as at the logon, so that this window is no
        // way to try passwords without limit. The lock entry names nobody:
        // the session's operator did not type the name.
        SessaoOperador &sessao = m_logon.Contexto().Sessao();
        const SessaoOperador atual = sessao;
        sessao = atual.SemOperador();
        if (const auto erro = m_logon.RegistrarFalha(nome); !erro.ok())
            m_logon.MostrarFalhaAuditoria(QStringLiteral("BLOQ_LOGIN_TENTATIVAS_FALHAS"), erro);
        sessao = atual;
        return;
    }
    if (m_logon.SemTentativas(nome)) {
        const qint32 bloqueada = m_logon.Perfil().senhaBloqueada;
        qCInfo(lcLogoff).noquote() << "logoff refused: no tries left for" << operador->Nome;
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(bloqueada),
            m_logon.IconeDaRecusa(bloqueada), QString());
        return;
    }
    // The confirming operator's good password clears his failures, as a
    // logon does; the logoff entry the main window writes names him.
    m_logon.Contexto().Sessao() = *operador;
    m_logon.Aceitar();
    m_quit = true;
    qCInfo(lcLogoff).noquote() << "logoff confirmed by" << operador->Nome;
    accept();
}
