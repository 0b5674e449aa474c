#pragma once

#include "motor/DiarioLiberacoes.h"
#include "motor/LinhaEvento.h"

namespace platform::database {
class Conexao;
} // namespace platform::database

// The person an event about a journaled release names, from the release
// alone: its name as the journal kept it, the destination of its passage's
// row. What the journal does not carry is read by code (the name of a
// release an older version journaled, the destination's description for
// the list), each read bounded as a decision's are; a read that fails
// leaves its text empty, and the event is recorded all the same.
namespace modPessoaDaLiberacao {

PessoaDoEvento Ler(platform::database::Conexao &conexao, const DiarioLiberacoes::Liberacao &l);

} // namespace modPessoaDaLiberacao
