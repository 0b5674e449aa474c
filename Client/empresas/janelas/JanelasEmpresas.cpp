// The company and department registers.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmCadDepartamentos.h"
#include "frmCadEmpresas.h"

// Each name is tied to the window class built for it; both registers use the mode Frente and the
// place Filha.
void DeclararJanelasEmpresas(RegistroJanelas &r)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    r.Declarar<frmCadEmpresas>("tolCadEmpresas", Modo::Frente, Lugar::Filha);
    r.Declarar<frmCadDepartamentos>("tolCadDepartamentos", Modo::Frente, Lugar::Filha);
}
