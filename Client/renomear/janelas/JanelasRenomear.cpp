// The word-renaming register, opened from the settings dialog's advanced
// page.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmCadRenomear.h"

void DeclararJanelasRenomear(RegistroJanelas &r)
{
    r.DeclararSemFerramenta<frmCadRenomear>("frmConfiguracoes");
}
