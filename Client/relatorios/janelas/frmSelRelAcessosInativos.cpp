/*
 * Configures JanelaLocais for the report of employees without access in a period. The query
 * callback ignores the list of keys it receives, so the result depends on the two dates alone.
 */
#include "frmSelRelAcessosInativos.h"

#include "RelatoriosLocais.h"

frmSelRelAcessosInativos::frmSelRelAcessosInativos(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaLocais({ QStringLiteral("frmSelRelAcessosInativos"), 4201, false, false,
                       JanelaLocais::Periodo::DoDia, false,
                       [](const QList<qint32> &, const QDateTime &i, const QDateTime &f) {
                           return RelatoriosLocais::SemAcesso(i, f);
                       } },
        dados, apresentacao, agora, parent)
{ }
