#pragma once

#include "DescricaoCadastro.h"

// The word-renaming pairs (Renomear) without widgets: the register's
// description. No two pairs replace the same word.
class CadastroRenomear
{
public:
    static DescricaoCadastro Descricao();
};
