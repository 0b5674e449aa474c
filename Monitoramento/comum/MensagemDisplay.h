#pragma once

#include <shared/AlinhamentoMensagem.h>

#include <QString>

// One display message of a terminal: two lines of up to 16 columns.
struct MensagemDisplay
{
    enum Alinhamento {
        Esquerda = AlinhamentoMensagem::Esquerda,
        Centro = AlinhamentoMensagem::Centro,
        Direita = AlinhamentoMensagem::Direita
    };

    QString Linha1;
    QString Linha2;
    int AlinhamentoL1 = Esquerda;
    int AlinhamentoL2 = Esquerda;
};
