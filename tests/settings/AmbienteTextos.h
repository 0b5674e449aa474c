#pragma once

#include "AmbienteTeste.h"
#include "TextosMonitor.h"
#include "modInternacional.h"
#include "modRenomear.h"

// The monitor's table as the texts of the run, in Portuguese and with no
// renaming pairs; language and pairs are put back afterwards.
class AmbienteTextos : public AmbienteTeste
{
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        ASSERT_TRUE(TextosMonitor::Instalar());
        modInternacional::DefinirDeslocamento(0);
        modRenomear::CarregarRenomear({});
    }

    void TearDown() override
    {
        modInternacional::DefinirDeslocamento(0);
        modRenomear::CarregarRenomear({});
        AmbienteTeste::TearDown();
    }
};
