#pragma once

#include "ConfigBiometrica.h"

// What the terminal register keeps for the run (one of the run's objects,
// ObjetosExecucao): the last state of "Não valida sentido cartão", given back
// each time the register opens, and the advanced biometric values of the
// terminal it shows, which the dialog frmConfigBio edits.
struct EstadoRegistroZarvos
{
    bool NaoValidaSentidoCartaoAtual = false;
    ConfigBiometrica ConfigBio;
};
