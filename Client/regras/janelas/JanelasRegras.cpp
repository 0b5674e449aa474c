// The access-rule registers.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmCadFeriados.h"
#include "frmCadIntertravamentos.h"
#include "frmCadLocaisDeAcesso.h"
#include "frmCadPerfisDeAcesso.h"
#include "frmCadRefeicao.h"
#include "frmCadZonasDeTempo.h"

// Each call ties a window class to the string it is declared under. The compiler checks the class
// but not the string, so a changed string must be matched by hand wherever it is used;
// frmCadRefeicao, for one, goes under a plural.
void DeclararJanelasRegras(RegistroJanelas &r)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    r.Declarar<frmCadLocaisDeAcesso>("tolCadLocaisDeAcesso", Modo::Frente, Lugar::Filha);
    r.Declarar<frmCadZonasDeTempo>("tolCadZonasDeTempo", Modo::Frente, Lugar::Filha);
    r.Declarar<frmCadPerfisDeAcesso>("tolCadPerfisDeAcesso", Modo::Frente, Lugar::Filha);
    r.Declarar<frmCadIntertravamentos>("tolCadIntertravamentos", Modo::Frente, Lugar::Filha);
    r.Declarar<frmCadFeriados>("tolCadFeriados", Modo::Frente, Lugar::Filha);
    r.Declarar<frmCadRefeicao>("tolCadRefeicoes", Modo::Frente, Lugar::Filha);
}
