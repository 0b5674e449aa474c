#pragma once

// The engine's program-wide tables, loaded into its context once at start.
#include "comum/modGlobalTabelas.h"

class ContextoMotor;

namespace modGlobal {

// The event types: fixed icon, colour, text and list; Gravar from the bits
// of Configuracoes.GravaEventos.
ResultadoCarga CarregarTiposEventos(ContextoMotor &contexto);
// The function keys from table Funcoes.
ResultadoCarga CarregarFuncoes(ContextoMotor &contexto);
// The SMTP server, port and account of Configuracoes (Null gives "" and 0).
ResultadoCarga CarregarConfiguracaoSMTP(ContextoMotor &contexto);

} // namespace modGlobal
