/*
 * Sets up JanelaLocais with the period mode DoMes and a callback that hands the chosen locations
 * and both ends of the period to RelatoriosLocais::Acessos.
 */
#include "frmSelRelatorioAcessos.h"

#include "RelatoriosLocais.h"

frmSelRelatorioAcessos::frmSelRelatorioAcessos(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaLocais({ QStringLiteral("frmSelRelatorioAcessos"), 4601, true, false,
                       JanelaLocais::Periodo::DoMes, true,
                       [](const QList<qint32> &l, const QDateTime &i, const QDateTime &f) {
                           return RelatoriosLocais::Acessos(l, i, f);
                       } },
        dados, apresentacao, agora, parent)
{ }
