#pragma once

#include "AtualizadorBD.h"

// The upgrader of the server database (PostgreSQL, where older sites had SQL
// Server).
class CAtualizaBDSqlServer : public AtualizadorBD
{
protected:
    void compactar(platform::database::Conexao &conexao) override;
};
