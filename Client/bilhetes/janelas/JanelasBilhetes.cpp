// The tickets' way out: the batch export of a period.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmPeriodo.h"

void DeclararJanelasBilhetes(RegistroJanelas &r)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    r.Declarar<frmPeriodo>("tolExportarBilhetes", Modo::Modal, Lugar::Livre);
}
