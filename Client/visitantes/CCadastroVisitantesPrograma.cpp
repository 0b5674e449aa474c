// The visitor register service bound to the program's run.

#include "CCadastroVisitantes.h"

#include "IContextoCadastro.h"
#include "modOperador.h"

// Builds the service on the connection contexto hands out; the zone check keeps a reference to
// contexto, so contexto must outlive the returned service.
std::unique_ptr<CCadastroVisitantes> CCadastroVisitantes::DoPrograma(
    IContextoCadastro &contexto, ICaixaMensagem &caixa, CCartaoProvisorio::Relogio relogio)
{
    return std::make_unique<CCadastroVisitantes>(
        contexto.Conexao(), caixa,
        [&contexto](
            qint32 zona) { return modOperador::OperadorPodeLiberarZonaDeTempo(contexto, zona); },
        std::move(relogio));
}
