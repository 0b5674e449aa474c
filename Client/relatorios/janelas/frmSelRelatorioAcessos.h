#pragma once

#include "JanelaLocais.h"

// Every access of a period at the ticked locations.
class frmSelRelatorioAcessos : public JanelaLocais
{
    Q_OBJECT

public:
    frmSelRelatorioAcessos(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);
};
