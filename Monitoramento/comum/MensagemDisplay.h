#pragma once

#include <QString>

// One display message of a terminal: two lines of up to 16 columns.
struct MensagemDisplay
{
    enum Alinhamento { Esquerda = 1, Centro = 2, Direita = 3 };

    QString Linha1;
    QString Linha2;
    int AlinhamentoL1 = Esquerda;
    int AlinhamentoL2 = Esquerda;
};
