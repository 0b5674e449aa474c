#pragma once

#include <QDialog>

class ContextoCliente;
class QLabel;
class QLineEdit;
class QPushButton;

// The password change window: the new password twice, checked against the
// password policy and saved for the session's operator. Closed in any way
// while a change is still due, it ends the program.
class frmTrocarSenha : public QDialog
{
    Q_OBJECT

public:
    explicit frmTrocarSenha(ContextoCliente &contexto, QWidget *parent = nullptr);

    QLabel *lblNovaSenha;
    QLineEdit *txbNovaSenha;
    QLabel *lblConfirmarSenha;
    QLineEdit *txbConfirmarSenha;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

protected:
    void closeEvent(QCloseEvent *evento) override;
    void done(int resultado) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void btnOk_Click();
    void LimparCampos();
    // Every way of closing ends here once.
    void aoFechar();

    ContextoCliente &m_contexto;
    bool m_fechado = false;
};
