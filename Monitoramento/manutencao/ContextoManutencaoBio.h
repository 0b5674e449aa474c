#pragma once

#include "IContextoSeguranca.h"
#include "transport/ContextoTransporte.h"

#include <concepts>

// What the biometric maintenance window's logic takes from the run, as the
// two roles it uses: the maintenance links to the terminals (mode,
// libraries, clock, the boards' models) and the operator's security
// (connection, policy, where a failure is recorded). The worker of one
// board takes the links only. A context that plays both roles, as the
// monitor's does, hands itself for both.
struct ContextoManutencaoBio
{
    ContextoTransporte &transporte;
    IContextoSeguranca &seguranca;

    ContextoManutencaoBio(ContextoTransporte &t, IContextoSeguranca &s)
        : transporte(t)
        , seguranca(s)
    { }
    template<typename C>
    requires std::derived_from<C, ContextoTransporte> && std::derived_from<C, IContextoSeguranca>
    ContextoManutencaoBio(
        C &contexto) // NOLINT(google-explicit-constructor): one context, both roles
        : transporte(contexto)
        , seguranca(contexto)
    { }
};
