#pragma once

#include "modDataBaseConexao.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The database connection window: server (or database file), login,
// password and provider, with the texts and rules of the program's profile.
// OK stores the four settings and closes; Cancelar stores nothing. The
// settings themselves are kept by modDataBase.
class frmConexaoBD : public QDialog
{
    Q_OBJECT

public:
    explicit frmConexaoBD(const modDataBase::PerfilConexao &perfil, QWidget *parent = nullptr);

    // Shows the window modally: 2 when cancelled, 1 after OK; closed with
    // the close box, which stores nothing, 1 when the profile retries then,
    // else 0.
    int ShowDialog();

    // Makes this window the one modDataBase::AbrirBanco asks in this run of
    // the program, with the program's profile.
    static void Instalar(modDataBase::ProgramaBanco &programa);

    QString CaminhoServidor() const;
    QString DadosUsuario() const;
    QString DadosSenha() const;

    // Set by OK.
    QString Servidor() const { return m_servidor; }
    QString Usuario() const { return m_usuario; }
    QString Senha() const { return m_senha; }
    QString Provedor() const { return m_provedor; }
    bool Cancelado() const { return m_cancelado; }

    QLineEdit *txtServidor() const { return m_txtServidor; }
    QLineEdit *txtUsuario() const { return m_txtUsuario; }
    QLineEdit *txtSenha() const { return m_txtSenha; }
    QComboBox *cboProvedor() const { return m_cboProvedor; }
    QLabel *lblServidor() const { return m_lblServidor; }
    QPushButton *cmdOk() const { return m_cmdOk; }
    QPushButton *cmdCancelar() const { return m_cmdCancelar; }

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void montar();
    void carregar();
    void provedorEscolhido();
    void cmdOk_Click();
    void cmdCancelar_Click();

    const modDataBase::PerfilConexao &m_perfil;
    QLabel *m_lblServidor;
    QLineEdit *m_txtServidor;
    QLineEdit *m_txtUsuario;
    QLineEdit *m_txtSenha;
    QComboBox *m_cboProvedor;
    QPushButton *m_cmdOk;
    QPushButton *m_cmdCancelar;

    QString m_servidor;
    QString m_usuario;
    QString m_senha;
    QString m_provedor;
    bool m_cancelado = false;
};
