#pragma once

#include <Conexao.h>
#include <modRegistry.h>

#include <QString>

namespace bench {

// Opens conexao again as the programs open theirs, once its fixture is made
// (which takes no statement limit): the station's lock and statement limits
// ("DB Lock Timeout", "DB Statement Timeout", their defaults when the
// station sets none), so that a measure meets what an operator's run meets.
inline bool reabrirComoOsProgramas(platform::database::Conexao &conexao,
    platform::database::ParametrosConexao parametros, QString &erro)
{
    using namespace modRegistry::Configuracoes;
    parametros.esperaBloqueioMs = modRegistry::LerMilissegundos(EsperaBloqueioBD);
    parametros.limiteComandoMs = modRegistry::LerMilissegundos(LimiteComandoBD);
    conexao.fechar();
    if (const auto e = conexao.abrir(parametros); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    return true;
}

} // namespace bench
