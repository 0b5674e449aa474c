// The link to the REP manager's database: its settings and the employers a
// company is linked to.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmCadEmpresasRep.h"
#include "frmConfigGerenciadorRep.h"

void DeclararJanelasRep(RegistroJanelas &r)
{
    // Opened from the settings dialog's advanced page.
    r.DeclararSemFerramenta<frmConfigGerenciadorRep>("frmConfiguracoes");
    // Opened from the company register's REP frame.
    r.DeclararSemFerramenta<frmCadEmpresasRep>("frmCadEmpresas");
}
