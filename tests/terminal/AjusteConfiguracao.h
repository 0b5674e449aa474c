#pragma once

// A test's terminal with settings of its own: the loaded settings changed on
// a copy and put back whole, as a load of those settings would leave them.

#include "terminal/CZarvo.h"

#include <utility>

template<typename Ajuste> void ajustarConfiguracao(CZarvo &z, Ajuste &&ajuste)
{
    ConfiguracaoZarvo c = z.Configuracao();
    std::forward<Ajuste>(ajuste)(c);
    z.TrocarConfiguracao(std::move(c));
}
