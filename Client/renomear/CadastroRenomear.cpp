/*
 * Returns the fixed description of the word-pair register, which frmCadRenomear passes to
 * frmCadastro.
 */
#include "CadastroRenomear.h"

DescricaoCadastro CadastroRenomear::Descricao()
{
    return { QStringLiteral("Renomear"), QStringLiteral("Codigo"), QStringLiteral("Codigo"),
        { QStringLiteral("De"), QStringLiteral("Para") }, { QStringLiteral("De") } };
}
