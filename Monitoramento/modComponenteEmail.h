#pragma once

#include <QString>

namespace platform {
class Components;
}
namespace Posteron {
class IEmailControl;
}

// The start-up check of the e-mail component: it must be creatable through
// the component layer by its ProgID and answer a version of 0 or more. The
// component is not copied anywhere: it is installed with the program, and
// registered from there when it is not registered yet.
namespace modComponenteEmail {

enum class Verificacao {
    Presente, // created at the first attempt
    Registrado, // registered from the installation, then created
    Ausente, // still cannot be created: start-up must end
    NaoCarregado, // cannot be created, and this build carries none to install
};

// The library this build installs beside the program; empty when the build
// carries no e-mail component.
QString BibliotecaInstalada();

// The check. bibliotecaInstalada is the library to register when the
// component cannot be created or answers no usable version; empty when the
// build carries none.
Verificacao Verificar(platform::Components &componentes, const QString &bibliotecaInstalada);

// Readies a component the monitor sends with: the machine's e-mail security
// settings, and its debug lines into the monitor's debug file. Call Soltar
// before the component is released.
void Preparar(Posteron::IEmailControl &componente);
void Soltar(Posteron::IEmailControl &componente);

} // namespace modComponenteEmail
