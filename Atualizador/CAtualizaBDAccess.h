#pragma once

#include "AtualizadorBD.h"

// The upgrader of the embedded file database (SQLite, where older sites had
// an Access file).
class CAtualizaBDAccess : public AtualizadorBD
{
protected:
    void compactar(platform::database::Conexao &conexao) override;
};
