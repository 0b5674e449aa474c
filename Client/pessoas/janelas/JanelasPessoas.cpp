// The people registers.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmCadFuncionarios.h"

void DeclararJanelasPessoas(RegistroJanelas &r)
{
    r.Declarar<frmCadFuncionarios>(
        "tolCadFuncionarios", RegistroJanelas::Modo::Frente, RegistroJanelas::Lugar::Filha);
}
