#pragma once

#include "CadastroDepartamentos.h"
#include "frmCadastroLogica.h"

class IContextoCadastro;
class QComboBox;
class QLabel;
class QLineEdit;

// The departments (Departamentos): a description and the company. The
// companies are listed once, when the window opens. The logic is
// CadastroDepartamentos; this window mirrors it.
class frmCadDepartamentos : public frmCadastroLogica<CadastroDepartamentos>
{
    Q_OBJECT

public:
    explicit frmCadDepartamentos(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QLabel *lblDescricao;
    QLineEdit *txtDescricao;
    QLabel *lblEmpresa;
    QComboBox *cboEmpresa;

protected:
    void BloquearCampos(bool bloquear) override;
    void Mostrar() override;
    void FocarDescricao() override;
};
