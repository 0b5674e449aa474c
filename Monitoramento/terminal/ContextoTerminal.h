#pragma once

#include "comum/modGlobalTabelas.h"
#include "transport/ContextoTransporte.h"

#include <array>
#include <functional>

class CZarvo;
class IIdentificacaoPessoa;

namespace platform::database {
class Conexao;
}

// What a terminal object takes from the run beyond its link: the one
// connection (offline records, lists), the identification that turns what
// a reader sent into a person, and the function keys' table.
class ContextoTerminal : public virtual ContextoTransporte
{
public:
    virtual platform::database::Conexao &Conexao() = 0;

    // The identification every terminal object of the run uses; none until
    // the access decision installs its own (tests install a fake).
    virtual IIdentificacaoPessoa *Identificacao() const = 0;

    // After a try of an exchange with that terminal that got no answer at
    // all: the wait before its next try, at least `ms` milliseconds (0
    // after the last try), during which the run may let the other
    // terminals of the line be visited (the polling engine does), so that
    // one terminal's tries do not hold a door that answers. None: the
    // clock's plain pause.
    std::function<void(CZarvo &, int ms)> EntreTentativas;

    // Funcoes.COD_FUNCAO, 0 to 9, loaded once at start.
    std::array<modGlobal::DadosFuncao, modGlobal::kFuncoes> Funcoes;
};
