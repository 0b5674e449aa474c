#pragma once

#include "JanelaCredenciais.h"

#include <functional>

class LogonOperador;

// Changes the operator while the monitor goes on polling. A failed or
// refused change keeps the previous operator; a successful one is audited
// whatever the audit switches say, and the main window shows the new
// operator and rebuilds its tree for his rights.
class frmTrocaUser : public JanelaCredenciais
{
    Q_OBJECT

public:
    // depoisDaTroca: what the main window does for the new operator.
    frmTrocaUser(
        LogonOperador &logon, std::function<void()> depoisDaTroca, QWidget *parent = nullptr);

protected:
    // Closing from the title bar unloads the window, which empties the boxes.
    void closeEvent(QCloseEvent *evento) override;

private:
    void cmdOk_Click();
    void cmdCancelar_Click();
    // Hides the window and empties its boxes, as unloading it did.
    void descarregar();

    LogonOperador &m_logon;
    std::function<void()> m_depoisDaTroca;
};
