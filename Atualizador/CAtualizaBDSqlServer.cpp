#include "CAtualizaBDSqlServer.h"

#include "Conexao.h"

void CAtualizaBDSqlServer::compactar(platform::database::Conexao &conexao)
{
    // Outside any transaction, as the server requires.
    (void)conexao.executar(conexao.dialeto().compactar());
}
