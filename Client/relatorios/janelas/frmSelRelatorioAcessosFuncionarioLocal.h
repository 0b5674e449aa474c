#pragma once

#include "JanelaLocais.h"

// The employees whose profile holds each ticked location.
class frmSelRelatorioAcessosFuncionarioLocal : public JanelaLocais
{
    Q_OBJECT

public:
    frmSelRelatorioAcessosFuncionarioLocal(PortarisData &dados,
        IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent = nullptr);
};
