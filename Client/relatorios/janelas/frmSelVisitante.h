/*
 * A JanelaRastreamento that adds a constructor only; target and object name are set there.
 */
#pragma once

#include "JanelaRastreamento.h"

// The tracking report of visitors.
class frmSelVisitante : public JanelaRastreamento
{
    Q_OBJECT

public:
    frmSelVisitante(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);
};
