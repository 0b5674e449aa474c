/*
 * Sets up JanelaLocais without a period; its callback builds the report from the chosen locations
 * alone.
 */
#include "frmSelRelatorioAcessosFuncionarioLocal.h"

#include "RelatoriosDireitosAcesso.h"

frmSelRelatorioAcessosFuncionarioLocal::frmSelRelatorioAcessosFuncionarioLocal(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaLocais({ QStringLiteral("frmSelRelatorioAcessosFuncionarioLocal"), 8812, true, false,
                       JanelaLocais::Periodo::Nenhum, false,
                       [](const QList<qint32> &l, const QDateTime &, const QDateTime &) {
                           // The two dates stay unnamed: the callback's signature requires them,
                           // but this report takes only the list.
                           return RelatoriosDireitosAcesso::FuncionariosPorLocal(l);
                       } },
        dados, apresentacao, agora, parent)
{ }
