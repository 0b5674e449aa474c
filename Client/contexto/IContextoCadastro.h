#pragma once

#include "CSecurityPolicy.h"
#include "IContextoSeguranca.h"

namespace modConfig {
struct Configuracao;
}
class ObjetosExecucao;

// What a register (its logic class, its window) takes from the run: the
// connection, the operator session, the security policy and the cipher (as
// the operator checks take them), the settings loaded at start, which a
// register only reads, and the objects a part keeps for the run. A test
// gives the program's context, or one of its own.
class IContextoCadastro : public IContextoSeguranca
{
public:
    virtual const modConfig::Configuracao &Configuracoes() const = 0;
    virtual ObjetosExecucao &Objetos() = 0;
};
