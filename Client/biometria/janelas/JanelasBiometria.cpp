// The fingerprint enrolment.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmHamster.h"

void DeclararJanelasBiometria(RegistroJanelas &r)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    r.Declarar<frmHamster>("tolCadTemplates", Modo::Frente, Lugar::Livre);
}
