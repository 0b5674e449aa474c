#pragma once

#include "JanelaCredenciais.h"

class LogonOperador;

// Confirms that the monitor may close: an operator (any one, not only the
// one logged on) types his user name and password. Failures are counted and
// a lock audited as at the logon, and an operator with no tries left is
// refused; expiry and a password to change do not matter here.
class frmLogoff : public JanelaCredenciais
{
    Q_OBJECT

public:
    explicit frmLogoff(LogonOperador &logon, QWidget *parent = nullptr);

    // True once an operator has confirmed; the main window reads it.
    bool quit() const { return m_quit; }
    void setQuit(bool quit) { m_quit = quit; }

private:
    void cmdOk_Click();

    LogonOperador &m_logon;
    bool m_quit = false;
};
