// The fingerprint windows.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmHamster.h"
#include "frmSelZarvosEnviaBio.h"

void DeclararJanelasBiometria(RegistroJanelas &r)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    r.Declarar<frmHamster>("tolCadTemplates", Modo::Frente, Lugar::Livre);
    // The enrolment window opens it for its person.
    r.DeclararSemFerramenta<frmSelZarvosEnviaBio>("frmHamster");
}
