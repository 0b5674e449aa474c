#pragma once

#include "JanelaCredenciais.h"

#include <functional>

class ContextoMonitor;
class LogonOperador;
class frmMain;

// The logon window of the start: identifies the operator, counts failed
// attempts, refuses a blocked, expired or must-change password (the program
// then ends) and opens the main window with the operator's name in its
// caption.
class frmLogon : public JanelaCredenciais
{
    Q_OBJECT

public:
    using AbrirPrincipal = std::function<frmMain *()>;

    frmLogon(ContextoMonitor &contexto, AbrirPrincipal abrirPrincipal, QWidget *parent = nullptr);

    // True once the logon opened the main window.
    bool AbriuPrincipal() const { return m_abriuPrincipal; }

private:
    void cmdOk_Click();

    ContextoMonitor &m_contexto;
    LogonOperador &m_logon;
    AbrirPrincipal m_abrirPrincipal;
    bool m_abriuPrincipal = false;
};

namespace modLogon {

// The main window's caption for the operator now logged on: the kept prefix
// (made once from the caption as it is, two blanks and text 1231), one blank
// and the operator's name.
void MostrarOperadorNoTitulo(ContextoMonitor &contexto, QWidget &principal);

} // namespace modLogon
