#pragma once

#include "DescricaoCadastro.h"

// A register that only the tests have, made the way every register is made:
// the companies (Empresas), a description each, no two alike.
class CadastroEmpresasTeste
{
public:
    static DescricaoCadastro Descricao();
};
