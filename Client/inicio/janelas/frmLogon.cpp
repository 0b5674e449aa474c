/*
 * Takes a login and password and closes as accepted only after ConferirCredenciais has matched
 * them and filled the session.
 */
#include "frmLogon.h"

#include "ContextoCliente.h"
#include "modInternacionalJanelas.h"
#include "modOperador.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr TagsCredenciais kTags { 2801, 2802, 2803, 8, 9 };
} // namespace

frmLogon::frmLogon(ContextoCliente &contexto, QWidget *parent)
    : JanelaCredenciais(parent, kTags, true)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmLogon"));
    modInternacional::TraduzirFormulario(*this);
    // Opening the window already drops a former operator from the session; Cancelar does not
    // restore it.
    m_contexto.Sessao() = m_contexto.Sessao().SemOperador();
    connect(cmdOk, &QPushButton::clicked, this, &frmLogon::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLogon::cmdOk_Click()
{
    // The refusal was already shown and counted; the window stays for another try.
    if (!modOperador::ConferirCredenciais(m_contexto, txtNomeUsuario->text(), txtSenha->text()))
        return;
    m_aceito = true;
    accept();
}
