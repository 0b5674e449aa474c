/*
 * Describes the interlock register by its table, key and single column, and names the level barred
 * from deletion with the text that refuses it.
 */
#include "CadastroIntertravamentos.h"

DescricaoCadastro CadastroIntertravamentos::Descricao()
{
    // Refuses deletion to level 5.
    constexpr qint32 kSemPermissaoIntertravamentos = 12409;
    DescricaoCadastro d { QStringLiteral("Intertravamentos"), QStringLiteral("COD_INTERTRAVAMENTO"),
        QStringLiteral("Descricao"), { QStringLiteral("Descricao") } };
    d.politica.niveisSemExclusao = { 5 };
    d.politica.mensagemSemExclusao = kSemPermissaoIntertravamentos;
    return d;
}
