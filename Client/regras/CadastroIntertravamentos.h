#pragma once

#include "DescricaoCadastro.h"

// The interlocks (Intertravamentos) without widgets: the register's
// description. Level 5 may not delete an interlock. The doors are written
// with the interlock's row by the window.
class CadastroIntertravamentos
{
public:
    static DescricaoCadastro Descricao();
};
