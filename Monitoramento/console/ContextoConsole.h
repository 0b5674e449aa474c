#pragma once

#include "IContextoSeguranca.h"
#include "transport/ContextoTransporte.h"

// What the console's commands, releases and consent take from the run: the
// link to the terminals (mode, libraries, clock) and the operator's
// security (connection, session, policy, cipher).
class ContextoConsole : public virtual ContextoTransporte, public virtual IContextoSeguranca
{
};
