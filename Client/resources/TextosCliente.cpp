#include "TextosCliente.h"

#include "modInternacional.h"

#include <QtGlobal>

// A resource of a static library must be registered by name, outside any
// namespace.
static bool registrarRecurso()
{
    Q_INIT_RESOURCE(TextosCliente);
    return true;
}

namespace TextosCliente {

std::shared_ptr<const TabelaTextos> Tabela(QString *erro)
{
    [[maybe_unused]] static const bool registrado = registrarRecurso();
    return TabelaTextos::DoRecurso(QString::fromLatin1(kRecurso), erro);
}

bool Instalar(QString *erro)
{
    return modInternacional::InstalarTextos(Tabela(erro), modInternacional::PerfilCliente);
}

} // namespace TextosCliente
