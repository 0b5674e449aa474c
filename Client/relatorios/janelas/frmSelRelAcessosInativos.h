#pragma once

#include "JanelaLocais.h"

// The employees without a record in a period; an end before the start is not refused.
class frmSelRelAcessosInativos : public JanelaLocais
{
    Q_OBJECT

public:
    frmSelRelAcessosInativos(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);
};
