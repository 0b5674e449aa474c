#pragma once

#include "ConfiguracoesVisitantes.h"

#include <QDialog>

#include <optional>

class IContextoCadastro;
class CampoNumeroCartao;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The visitor defaults: whether they are in force, the time zone, profile
// and visited employee, the controls, the length of a visit and the keypad
// password. Modal; the settings dialog opens it. Its rules and its save are
// ConfiguracoesVisitantes.
class frmConfigVisitantes : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfigVisitantes(IContextoCadastro &contexto, QWidget *parent = nullptr);

    // Shows the dialog modally; 0 when it has closed.
    qint32 AbrirJanela();

    QCheckBox *chkHabilitada;
    QLabel *lblZona;
    QComboBox *cboZona;
    QLabel *lblPerfil;
    QComboBox *cboPerfil;
    QLabel *lblVisitado;
    QComboBox *cboVisitado;
    QLabel *lblControlar;
    QCheckBox *chkRota;
    QCheckBox *chkAntipassback;
    QCheckBox *chkNumeroEntradas;
    QLabel *lblTempoVisita;
    QLineEdit *mskTempoVisita;
    QLabel *lblSenhaAcesso;
    CampoNumeroCartao *txtSenhaAcesso;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

private:
    void dispor();
    void preencherListas();
    void ler();
    void mostrar();
    void HabilitarCampos();
    void DesabilitarCampos();
    void clicarRota();
    void clicarOK();
    ConfiguracoesVisitantes::Edicao edicao() const;

    IContextoCadastro &m_contexto;
    std::optional<ConfiguracoesVisitantes::Linha> m_lida;
};
