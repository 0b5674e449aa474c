#pragma once

#include "SequenciaInicioCliente.h"

class ContextoCliente;
class RegistroJanelas;

namespace modGlobal {

// The program's start on the window system: the start sequence with the
// real windows. comTela false: nobody can answer a window (offscreen), so
// the language window is not asked (Portuguese for the run).
FimInicioCliente Main(ContextoCliente &contexto, const RegistroJanelas &janelas, bool comTela);

} // namespace modGlobal
