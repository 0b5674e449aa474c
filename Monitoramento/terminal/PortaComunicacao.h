#pragma once

// The terminals' transport opened on the port the settings give.
#include "comum/modGlobalTabelas.h"

class ContextoTerminal;

namespace modGlobal {

// The context's transport opened on the port of Configuracoes (Porta in mode
// 0, PortaTCP otherwise) at 9600 baud; the port read is kept with the
// transport's state (EstadoTransporte::PortaAberta).
// A TCP port opens only once its library holds the terminals it may admit
// (modAdmissaoTCP). False on any failure, motivo saying why.
bool AbrirPortaComunicacao(ContextoTerminal &contexto, QString *motivo = nullptr);

} // namespace modGlobal
