/*
 * Fixes the target of the shared tracking window to employees under their company, and names the
 * window accordingly.
 */
#include "frmSelFuncionarioEmpresa.h"

frmSelFuncionarioEmpresa::frmSelFuncionarioEmpresa(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaRastreamento(
        RelatoriosRastreamento::Alvo::FuncionarioEmpresa, dados, apresentacao, agora, parent)
{
    setObjectName(QStringLiteral("frmSelFuncionarioEmpresa"));
}
