// The visitor register.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmCadVisitantes.h"
#include "frmConfigVisitantes.h"
#include "frmProcuraCadVisitantes.h"
#include "frmSelVisitado.h"

// The search window is declared with a tool name, a mode and a place; the other three have no tool
// and are declared with another window's name instead.
void DeclararJanelasVisitantes(RegistroJanelas &r)
{
    r.Declarar<frmProcuraCadVisitantes>(
        "tolCadVisitantes", RegistroJanelas::Modo::Frente, RegistroJanelas::Lugar::Filha);
    r.DeclararSemFerramenta<frmCadVisitantes>("frmProcuraCadVisitantes");
    r.DeclararSemFerramenta<frmSelVisitado>("frmCadVisitantes");
    r.DeclararSemFerramenta<frmConfigVisitantes>("frmConfiguracoes");
}
