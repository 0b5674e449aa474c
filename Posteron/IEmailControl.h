#pragma once

// The public face of the e-mail component Posteron, as the programs that
// create it through the component layer see it. The component library and
// its clients both include this header; the library links against nothing
// of the system.
#include <ComponentAbi.h>

namespace Posteron {

// The names the component is registered under.
inline constexpr auto kProgId = "Posteron.EmailControl";
inline constexpr auto kNomeBiblioteca = "libPosteron.so";

class PORTARIS_COMPONENT_EXPORT IEmailControl : public platform::ComponentObject
{
public:
    // The component's minor version; a component that answers 0 or more is
    // an installed, usable one.
    virtual int Versao() const = 0;
};

} // namespace Posteron
