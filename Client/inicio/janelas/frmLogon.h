#pragma once

#include "JanelaCredenciais.h"

class ContextoCliente;

// The logon window of the administration program: OK accepts the operator
// whose login and password are the typed ones (the session is then filled)
// or says they are wrong, counting the failure; Cancelar gives up.
class frmLogon : public JanelaCredenciais
{
    Q_OBJECT

public:
    explicit frmLogon(ContextoCliente &contexto, QWidget *parent = nullptr);

    // True once an operator was accepted.
    bool Aceito() const { return m_aceito; }

private:
    void cmdOk_Click();

    ContextoCliente &m_contexto;
    bool m_aceito = false;
};
