/*
 * Sets up JanelaLocais without a period; its callback asks RelatoriosPresenca for the presence
 * report with Alvo::Empresa.
 */
#include "frmSelRelatorioPresencasEmpresa.h"

#include "RelatoriosPresenca.h"

frmSelRelatorioPresencasEmpresa::frmSelRelatorioPresencasEmpresa(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaLocais({ QStringLiteral("frmSelRelatorioPresencasEmpresa"), 11009, true, true,
                       JanelaLocais::Periodo::Nenhum, false,
                       [](const QList<qint32> &l, const QDateTime &, const QDateTime &) {
                           // The target is what sets this request apart from the one by location;
                           // the list is passed on unchanged.
                           return RelatoriosPresenca::Pedido(RelatoriosPresenca::Alvo::Empresa, l);
                       } },
        dados, apresentacao, agora, parent)
{ }
