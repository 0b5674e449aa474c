// The tickets' way out: the export layouts and the batch export of a period.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmConfigArquivo.h"
#include "frmPeriodo.h"

void DeclararJanelasBilhetes(RegistroJanelas &r)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    r.Declarar<frmConfigArquivo>("tolConfigurarArquivos", Modo::Modal, Lugar::Livre);
    r.Declarar<frmPeriodo>("tolExportarBilhetes", Modo::Modal, Lugar::Livre);
}
