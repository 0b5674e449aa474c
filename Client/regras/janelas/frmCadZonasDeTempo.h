#pragma once

#include "CadastroZonasDeTempo.h"
#include "frmCadastroLogica.h"

class IContextoCadastro;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The time zones (ZonasDeTempo): a description, the intervals of the day on
// which the zone holds, and the operators who may release it. The logic is
// CadastroZonasDeTempo; this window mirrors it.
class frmCadZonasDeTempo : public frmCadastroLogica<CadastroZonasDeTempo>
{
    Q_OBJECT

public:
    explicit frmCadZonasDeTempo(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QLabel *lblDescricao;
    QLineEdit *txtDescricao;
    QTableView *grdZT;
    QPushButton *cmdIncluir;
    QPushButton *cmdEditar;
    QPushButton *cmdExcluir;
    QFrame *fraEditaZT;
    QLabel *lblInicio;
    QLineEdit *mskInicio;
    QLabel *lblFim;
    QLineEdit *mskFim;
    QCheckBox *chkDias[8];
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;
    QGroupBox *fraOperadores;
    QTableView *grdOperadores;
    QComboBox *cboOperadores;
    QPushButton *cmdIncluirOP;
    QPushButton *cmdExcluirOP;

protected:
    void BloquearCampos(bool bloquear) override;

private:
    void montarEditor();
    void montarOperadores();
    void Incluir();
    void EditarFaixa();
    void Ok();
    void ExcluirFaixa();
    void IncluirOperador();
    void ExcluirOperador();
};
