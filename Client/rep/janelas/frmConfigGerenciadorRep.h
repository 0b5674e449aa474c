#pragma once

#include "ConfigGerenciadorRep.h"

#include <QDialog>

class IContextoRep;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The settings of the link to the REP manager's database: on or off, where
// that database is, the login, the provider and the CPF of the person
// responsible for what is sent. Modal; the settings dialog opens it. Its
// logic is ConfigGerenciadorRep.
class frmConfigGerenciadorRep : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfigGerenciadorRep(IContextoRep &contexto, QWidget *parent = nullptr);
    ~frmConfigGerenciadorRep() override;

    // Shows the window modally; returns when it closes.
    void AbrirJanela();

    QCheckBox *chkHabilitaGerenciador;
    QLabel *lblBancos;
    QRadioButton *OptSql;
    QRadioButton *OptAccess;
    QLabel *lblServer;
    QLabel *lblCaminhoMDB;
    QLineEdit *txtCaminhoBD;
    QPushButton *cmdEscolheArquivo;
    QLabel *lblNomeBD;
    QLineEdit *txtNomeBD;
    QLabel *lblUsuario;
    QLineEdit *txtUsuario;
    QLabel *lblSenha;
    QLineEdit *txtSenha;
    QLabel *lblProvedor;
    QComboBox *cboProvedor;
    QLabel *lblCpfResponsavel;
    QLineEdit *txtCpfResponsavel;
    QPushButton *cmdTestar;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

    void done(int resultado) override;

private:
    void criarControles();
    void dispor();
    void conectar();
    void aplicarLayout(bool sql);
    void lerCaixas();
    void espelhar();
    void responder(const ConfigGerenciadorRep::Resposta &resposta);
    void escolherArquivo();
    void clicarOK();

    ConfigGerenciadorRep m_config;
    QGroupBox *m_moldura = nullptr;
    QGridLayout *m_grade = nullptr;
};
