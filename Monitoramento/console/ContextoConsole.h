#pragma once

#include "IContextoSeguranca.h"
#include "transport/ContextoTransporte.h"

#include <concepts>

// What the console's releases and list commands take from the run, as the
// two roles they use: the links to the terminals (mode, libraries, clock,
// what the engine learnt of each terminal) and the operator's security
// (connection, session, policy, cipher). A command that needs one role only
// takes that one. A context that plays both roles, as the monitor's does,
// hands itself for both.
struct ContextoConsole
{
    ContextoTransporte &transporte;
    IContextoSeguranca &seguranca;

    ContextoConsole(ContextoTransporte &t, IContextoSeguranca &s)
        : transporte(t)
        , seguranca(s)
    { }
    template<typename C>
    requires std::derived_from<C, ContextoTransporte> && std::derived_from<C, IContextoSeguranca>
    ContextoConsole(C &contexto) // NOLINT(google-explicit-constructor): one context, both roles
        : transporte(contexto)
        , seguranca(contexto)
    { }
};
