#pragma once

#include "JanelaLocais.h"

// The presence by company and location.
class frmSelRelatorioPresencasEmpresa : public JanelaLocais
{
    Q_OBJECT

public:
    frmSelRelatorioPresencasEmpresa(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);
};
