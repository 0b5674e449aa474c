#include "TextosAtualizador.h"

#include "modAtualizador.h"

// A resource of a static library must be registered by name, outside any
// namespace.
static bool registrarTextosAtualizador()
{
    Q_INIT_RESOURCE(TextosAtualizador);
    return true;
}

namespace TextosAtualizador {

std::shared_ptr<const TabelaTextos> Tabela(QString *erro)
{
    [[maybe_unused]] static const bool registrado = registrarTextosAtualizador();
    return TabelaTextos::DoRecurso(QString::fromLatin1(kRecurso), erro);
}

bool Instalar(QString *erro)
{
    return modInternacional::InstalarTextos(Tabela(erro), modAtualizador::PerfilAtualizador);
}

} // namespace TextosAtualizador
