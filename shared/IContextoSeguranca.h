#pragma once

#include "SessaoOperador.h"

#include <QString>

class CCifrel;
class CSecurityPolicy;

namespace platform::database {
class Conexao;
}

// What the security policy and the operator checks take from the program
// that runs them: its one connection, its operator session (with the
// station's address), its text cipher, its one policy, and where a failure
// nobody waits for (an audit row that could not be written) is recorded.
// Each program's context provides it; tests provide their own.
class IContextoSeguranca
{
public:
    virtual ~IContextoSeguranca() = default;

    virtual platform::database::Conexao &Conexao() = 0;
    virtual SessaoOperador &Sessao() = 0;
    virtual const CCifrel &Cifrel() = 0;
    virtual CSecurityPolicy &Politica() = 0;
    virtual void GravarFalha(const QString &mensagem) = 0;
};
