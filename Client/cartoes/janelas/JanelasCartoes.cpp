// The card registers.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmCadCartoes.h"
#include "frmCadCartoesSemDigital.h"
#include "frmCadFaixaCartoes.h"

void DeclararJanelasCartoes(RegistroJanelas &r)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    r.Declarar<frmCadCartoes>("tolCadCartoes", Modo::Frente, Lugar::Filha);
    r.Declarar<frmCadFaixaCartoes>("tolCadFaixaCartoes", Modo::FrenteSemAmpulheta, Lugar::Filha);
    // The fingerprint enrolment window opens the exempt list.
    r.DeclararSemFerramenta<frmCadCartoesSemDigital>("frmHamster");
}
