#pragma once

#include "JanelaLocais.h"

// The number of persons per location in a period.
class frmSelRelLocaisTotalizado : public JanelaLocais
{
    Q_OBJECT

public:
    frmSelRelLocaisTotalizado(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);
};
