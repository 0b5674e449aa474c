#pragma once

#include "SequenciaInicio.h"

#include <QStringList>

namespace modGlobal {

// The monitor's start on the window system, for the run of the context: the start sequence with the
// language, logon and main windows. With the main window open, the program
// runs its event loop until the main window ends it. Without a display
// (comTela false) no window may wait for an answer: the language window is
// not shown.
FimInicio Main(ContextoMonitor &contexto, const QStringList &argumentos, bool comTela = true);

} // namespace modGlobal
