/*
 * Configures JanelaLocais for the totals per location, with a monthly default period. The query
 * callback ignores the list of keys it receives, so only the two dates shape the result.
 */
#include "frmSelRelLocaisTotalizado.h"

#include "RelatoriosLocais.h"

frmSelRelLocaisTotalizado::frmSelRelLocaisTotalizado(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaLocais({ QStringLiteral("frmSelRelLocaisTotalizado"), 13643, false, false,
                       JanelaLocais::Periodo::DoMes, true,
                       [](const QList<qint32> &, const QDateTime &i, const QDateTime &f) {
                           return RelatoriosLocais::Totalizado(i, f);
                       } },
        dados, apresentacao, agora, parent)
{ }
