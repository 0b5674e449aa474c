// The terminal register and the view of what the terminals reported.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmCadZarvos.h"
#include "frmConfigBio.h"
#include "frmInformacoesZarvo.h"

void DeclararJanelasTerminais(RegistroJanelas &r)
{
    r.Declarar<frmCadZarvos>(
        "tolCadZarvos", RegistroJanelas::Modo::Frente, RegistroJanelas::Lugar::Filha);
    // A view the operator keeps beside the others: shown without being
    // brought to the front.
    r.Declarar<frmInformacoesZarvo>(
        "tolInformacoesZarvo", RegistroJanelas::Modo::Simples, RegistroJanelas::Lugar::Filha);
    r.DeclararSemFerramenta<frmConfigBio>("frmCadZarvos");
}
