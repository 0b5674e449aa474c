/*
 * Names the Refeicoes table, its Codigo key and the three columns the register handles.
 */
#include "CadastroRefeicoes.h"

DescricaoCadastro CadastroRefeicoes::Descricao()
{
    return { QStringLiteral("Refeicoes"), QStringLiteral("Codigo"), QStringLiteral("Codigo"),
        { QStringLiteral("Descricao"), QStringLiteral("HoraInicio"), QStringLiteral("HoraFim") } };
}
