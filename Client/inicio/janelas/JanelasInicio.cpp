// The windows of the start that the menu opens again.
#include "ContextoCliente.h"
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmSobre.h"
#include "frmTermoUso.h"
#include "frmTrocarSenha.h"

void DeclararJanelasInicio(RegistroJanelas &r)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    r.Declarar<frmTrocarSenha>("tolAlterarSenha", Modo::Frente, Lugar::Livre,
        [](ContextoCliente &contexto, QWidget *) { return new frmTrocarSenha(contexto); });
    r.Declarar<frmTermoUso>(
        "tolTermo", Modo::Modal, Lugar::Livre, [](ContextoCliente &contexto, QWidget *principal) {
            return new frmTermoUso(contexto.Conexao(), principal);
        });
    // The about window runs modally and leaves nothing open.
    r.Declarar<frmSobre>("tolSobre", Modo::Modal, Lugar::Livre,
        [](ContextoCliente &, QWidget *principal) -> QWidget * {
            frmSobre sobre(principal);
            sobre.ShowAsAbout();
            return nullptr;
        });
}
