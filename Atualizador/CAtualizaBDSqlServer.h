#pragma once

#include "AtualizadorBD.h"

// The upgrader of the server database (PostgreSQL, where older sites had SQL
// Server). The steps tell the engines apart by the connection.
class CAtualizaBDSqlServer : public AtualizadorBD
{
};
