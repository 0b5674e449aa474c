// The fingerprint windows.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmSelZarvosEnviaBio.h"

void DeclararJanelasBiometria(RegistroJanelas &r)
{
    // The enrolment window opens it for its person.
    r.DeclararSemFerramenta<frmSelZarvosEnviaBio>("frmHamster");
}
