/*
 * Describes the Empresas table, keyed by COD_EMPRESA, with Descricao its single data column.
 */
#include "CadastroEmpresasTeste.h"

DescricaoCadastro CadastroEmpresasTeste::Descricao()
{
    return { QStringLiteral("Empresas"), QStringLiteral("COD_EMPRESA"), QStringLiteral("Descricao"),
        { QStringLiteral("Descricao") }, { QStringLiteral("Descricao") } };
}
