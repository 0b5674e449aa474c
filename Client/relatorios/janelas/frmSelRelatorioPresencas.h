/*
 * A JanelaLocais whose own code is just a constructor; the dialog's behaviour comes from the base.
 */
#pragma once

#include "JanelaLocais.h"

// The presence by location.
class frmSelRelatorioPresencas : public JanelaLocais
{
    Q_OBJECT

public:
    frmSelRelatorioPresencas(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);
};
