#pragma once

#include "IContextoSeguranca.h"
#include "transport/ContextoTransporte.h"

// What the biometric maintenance takes from the run: the maintenance links
// to the terminals (mode, libraries, clock, the boards' models) and the
// operator's security (connection, policy, where a failure is recorded).
class ContextoManutencaoBio : public virtual ContextoTransporte, public virtual IContextoSeguranca
{
};
