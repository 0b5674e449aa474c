#pragma once

#include "DescricaoCadastro.h"

class IContextoCadastro;

// The holidays (Feriados) without widgets: the register's description. Level
// 5 may not delete a holiday; saves and deletes are audited under the
// holidays' switch.
class CadastroFeriados
{
public:
    static DescricaoCadastro Descricao(IContextoCadastro &contexto);
};
