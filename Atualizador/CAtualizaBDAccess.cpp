#include "CAtualizaBDAccess.h"

#include "Conexao.h"

void CAtualizaBDAccess::compactar(platform::database::Conexao &conexao)
{
    // Rewrites the file without the space the rebuilt tables left behind.
    (void)conexao.executar(conexao.dialeto().compactar());
}
