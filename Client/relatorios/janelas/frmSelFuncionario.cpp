/*
 * Fixes the target of the shared tracking window to employees and gives the window its own object
 * name.
 */
#include "frmSelFuncionario.h"

frmSelFuncionario::frmSelFuncionario(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
    const QDateTime &agora, QWidget *parent)
    : JanelaRastreamento(
        RelatoriosRastreamento::Alvo::Funcionario, dados, apresentacao, agora, parent)
{
    setObjectName(QStringLiteral("frmSelFuncionario"));
}
