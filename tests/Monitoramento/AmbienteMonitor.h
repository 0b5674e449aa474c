#pragma once

#include "AmbientePrograma.h"
#include "BancoDeTeste.h"
#include "CCifrel.h"

namespace teste {

// A fresh database of the engine under test, in the environment of
// AmbientePrograma.
class TesteMonitor : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_ambiente.Preparar();
    }

    void TearDown() override
    {
        m_ambiente.Restaurar();
        TesteBanco::TearDown();
    }

    QString home() const { return m_ambiente.home(); }
    QString pasta() const { return m_ambiente.pasta(); }

    AmbientePrograma m_ambiente;
    std::shared_ptr<CaixaGravadora> caixa = m_ambiente.caixa;
};

} // namespace teste
