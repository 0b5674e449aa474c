// The terminal register.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmCadZarvos.h"

void DeclararJanelasTerminais(RegistroJanelas &r)
{
    r.Declarar<frmCadZarvos>(
        "tolCadZarvos", RegistroJanelas::Modo::Frente, RegistroJanelas::Lugar::Filha);
}
