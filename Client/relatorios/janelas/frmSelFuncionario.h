#pragma once

#include "JanelaRastreamento.h"

// The tracking report of employees, one by one, by department or by company, or all.
class frmSelFuncionario : public JanelaRastreamento
{
    Q_OBJECT

public:
    frmSelFuncionario(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);
};
