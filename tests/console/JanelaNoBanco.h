#pragma once

// Base of the main window's tests: the terminal tests' database and
// context, the widgets' application, and a shutdown that leaves the test
// program running.

#include "../Monitoramento/AplicacaoTeste.h"
#include "../terminal/AmbienteTerminal.h"

class JanelaNoBanco : public TerminalNoBanco
{
protected:
    void SetUp() override
    {
        teste::Aplicacao();
        TerminalNoBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The window's shutdown would otherwise end the process.
        ambiente->contexto->Encerramento = [] {
        };
    }
};
