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
// The person's lock alone, for a writer that reads the person's records
// before numbering one (whether a record sent again is stored already): on
// SQLite a read first would leave the transaction unable to write once
// another station has written. Must run inside an open transaction; taking
// it again in the same transaction is harmless.
platform::database::ErroBanco Bloquear(platform::database::Conexao &conexao, qint32 codPessoa);

// The write lock of a transaction that reads before its first write, taken
// at once: on SQLite, once another station has written, such a transaction
// could no longer write at all; on PostgreSQL nothing is needed, as rows are
// locked when they are written. Must run inside an open transaction.
platform::database::ErroBanco ReservarEscrita(platform::database::Conexao &conexao);

platform::database::ResultadoBanco<qint32> Proxima(
    platform::database::Conexao &conexao, qint32 codPessoa);

} // namespace OrdemBilhete
