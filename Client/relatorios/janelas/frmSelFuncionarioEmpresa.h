#pragma once

#include "JanelaRastreamento.h"

// The tracking report of employees under their company and department.
class frmSelFuncionarioEmpresa : public JanelaRastreamento
{
    Q_OBJECT

public:
    frmSelFuncionarioEmpresa(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);
};
