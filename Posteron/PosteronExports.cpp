// The entry points through which the component layer registers the library
// and creates its objects.
#include "EmailControl.h"

#include <cstring>

extern "C" {

PORTARIS_COMPONENT_EXPORT int PortarisComponentAbi(void)
{
    return PORTARIS_COMPONENT_ABI_VERSION;
}

PORTARIS_COMPONENT_EXPORT platform::ComponentObject *PortarisCreateObject(const char *classId)
{
    if (classId && std::strcmp(classId, Posteron::kClassId) == 0)
        return new EmailControl;
    return nullptr;
}

PORTARIS_COMPONENT_EXPORT int PortarisRegisterServer(const PortarisRegistrar *registrar)
{
    if (!registrar || !registrar->registerClass)
        return 1;
    return registrar->registerClass(
        registrar->context, Posteron::kClassId, Posteron::kProgId, "Posteron e-mail component");
}

} // extern "C"
