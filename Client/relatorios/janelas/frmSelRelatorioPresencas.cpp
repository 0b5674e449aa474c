/*
 * Sets up JanelaLocais without a period; its callback asks RelatoriosPresenca for the presence
 * report with Alvo::Local.
 */
#include "frmSelRelatorioPresencas.h"

#include "RelatoriosPresenca.h"

frmSelRelatorioPresencas::frmSelRelatorioPresencas(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaLocais({ QStringLiteral("frmSelRelatorioPresencas"), 13540, true, true,
                       JanelaLocais::Periodo::Nenhum, false,
                       [](const QList<qint32> &l, const QDateTime &, const QDateTime &) {
                           // Only the list matters here; the two dates are unnamed because the
                           // callback's signature requires them.
                           return RelatoriosPresenca::Pedido(RelatoriosPresenca::Alvo::Local, l);
                       } },
        dados, apresentacao, agora, parent)
{ }
