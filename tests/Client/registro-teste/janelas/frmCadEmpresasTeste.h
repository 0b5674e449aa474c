#pragma once

#include "frmCadastro.h"

class ContextoCliente;
class QLineEdit;

// The test register's window: its description in one box.
class frmCadEmpresasTeste : public frmCadastro
{
    Q_OBJECT

public:
    explicit frmCadEmpresasTeste(ContextoCliente &contexto, QWidget *parent = nullptr);

    QLineEdit *txtDescricao;
};
