/*
 * Fixes the tracking dialog's target to visitors and gives the dialog its own object name.
 */
#include "frmSelVisitante.h"

frmSelVisitante::frmSelVisitante(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
    const QDateTime &agora, QWidget *parent)
    : JanelaRastreamento(
        RelatoriosRastreamento::Alvo::Visitante, dados, apresentacao, agora, parent)
{
    setObjectName(QStringLiteral("frmSelVisitante"));
}
