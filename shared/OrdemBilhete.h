#pragma once

#include "Conexao.h"
#include "ResultadoBanco.h"

// The sequence number (Bilhetes.Ordem) of a person's next access record.
// Every writer of a person's records (the monitor for each online passage,
// the administration program for a manual marking) takes it here, inside
// the transaction that inserts the row: the person's lock, held until that
// transaction ends, keeps two writers from ever taking the same number.
namespace OrdemBilhete {

// The person's highest Ordem plus 1; 1 when the person has no numbered
// record. Must run inside an open transaction. Fails, storing nothing, when
// the lock is not had in time or the number would leave 32 bits.
platform::database::ResultadoBanco<qint32> Proxima(
    platform::database::Conexao &conexao, qint32 codPessoa);

} // namespace OrdemBilhete
