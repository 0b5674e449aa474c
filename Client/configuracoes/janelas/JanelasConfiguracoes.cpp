// The settings dialog, the purge of old data and the connected stations.
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmComDlg.h"
#include "frmConfiguracoes.h"
#include "frmListaIPConectado.h"
#include "frmManutencaoBD.h"

void DeclararJanelasConfiguracoes(RegistroJanelas &r)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    r.Declarar<frmConfiguracoes>("tolArqConfiguracoes", Modo::Modal, Lugar::Livre);
    r.Declarar<frmManutencaoBD>("tolManutencaoBD", Modo::Modal, Lugar::Livre);
    // Opened from the settings dialog's advanced page.
    r.DeclararSemFerramenta<frmListaIPConectado>("frmConfiguracoes");
    // Neither the menu nor another window opens it: registered by its name.
    r.Declarar({ QStringLiteral("frmComDlg"), {}, {}, Modo::Modal, Lugar::Livre,
        RegistroJanelas::FabricaDe<frmComDlg>() });
}
