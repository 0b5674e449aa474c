#pragma once

#include "DescricaoCadastro.h"

// The meals (Refeicoes) without widgets: the register's description. The
// meal's access locations are linked by the window the moment the operator
// adds or removes one.
class CadastroRefeicoes
{
public:
    static DescricaoCadastro Descricao();
};
