#pragma once

#include "AtualizadorBD.h"

// The upgrader of the embedded file database (SQLite, where older sites had
// an Access file). The steps tell the engines apart by the connection.
class CAtualizaBDAccess : public AtualizadorBD
{
};
