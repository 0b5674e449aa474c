/*
 * Loads the monitor's text table from the embedded resource and installs it, with the monitor's
 * profile, in modInternacional.
 */
#include "TextosMonitor.h"

#include "modInternacional.h"

#include <QtGlobal>

// A resource of a static library must be registered by name, outside any
// namespace.
static void registrarRecurso()
{
    Q_INIT_RESOURCE(TextosMonitor);
}

namespace TextosMonitor {

std::shared_ptr<const TabelaTextos> Tabela(QString *erro)
{
    static std::shared_ptr<const TabelaTextos> tabela;
    static QString motivo;
    // The first outcome stands for the whole run: a loaded table is shared by later calls, and a
    // recorded reason stops further attempts and is handed out again.
    if (!tabela && motivo.isEmpty()) {
        registrarRecurso();
        if (auto lida = TabelaTextos::Carregar(QString::fromLatin1(kRecurso), &motivo))
            tabela = std::make_shared<const TabelaTextos>(std::move(*lida));
    }
    if (!tabela && erro)
        *erro = motivo;
    return tabela;
}

bool Instalar(QString *erro)
{
    auto tabela = Tabela(erro);
    if (!tabela)
        return false;
    modInternacional::DefinirTabela(std::move(tabela));
    modInternacional::DefinirPerfil(modInternacional::PerfilMonitor);
    return true;
}

} // namespace TextosMonitor
