#pragma once

#include "CadastroDepartamentos.h"
#include "frmCadastroLogica.h"
#include "ui_PaginaDepartamento.h"

class IContextoCadastro;

// The departments (Departamentos): a description and the company. The
// companies are listed once, when the window opens. The logic is
// CadastroDepartamentos; this window mirrors it.
class frmCadDepartamentos : public frmCadastroLogica<CadastroDepartamentos>,
                            public Ui::PaginaDepartamento
{
    Q_OBJECT

public:
    explicit frmCadDepartamentos(IContextoCadastro &contexto, QWidget *parent = nullptr);

protected:
    void BloquearCampos(bool bloquear) override;
    void Mostrar() override;
    void FocarDescricao() override;
};
