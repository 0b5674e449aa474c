#pragma once

// What a component library and the programs that create its objects agree
// on. A component library includes this header only (it links against
// nothing of the system) and exports three functions with C linkage:
//
//   int PortarisComponentAbi(void);
//       answers PORTARIS_COMPONENT_ABI_VERSION as the library was built;
//   platform::ComponentObject *PortarisCreateObject(const char *classId);
//       a new object of the class (the id comes braced, in upper case), or
//       null when the library has no such class; the caller owns it and
//       deletes it through the base class;
//   int PortarisRegisterServer(const PortarisRegistrar *registrar);
//       self-registration: calls registrar->registerClass once per class it
//       offers and answers 0, or nonzero on failure.
//
// Objects hand out their own interfaces (classes derived from
// ComponentObject, declared with PORTARIS_COMPONENT_EXPORT in a header that
// both sides include), which callers reach with dynamic_cast. Events go from
// an object to its clients through observer interfaces (EventSource.h).

#define PORTARIS_COMPONENT_ABI_VERSION 1
#define PORTARIS_COMPONENT_EXPORT __attribute__((visibility("default")))

namespace platform {

class PORTARIS_COMPONENT_EXPORT ComponentObject
{
public:
    virtual ~ComponentObject() = default;
};

} // namespace platform

extern "C" {

struct PortarisRegistrar
{
    void *context;
    // Answers 0 when the class was taken, nonzero when its names are not valid.
    int (*registerClass)(
        void *context, const char *classId, const char *progId, const char *description);
};

typedef int (*PortarisComponentAbiFn)(void);
typedef platform::ComponentObject *(*PortarisCreateObjectFn)(const char *classId);
typedef int (*PortarisRegisterServerFn)(const PortarisRegistrar *registrar);

} // extern "C"

#define PORTARIS_COMPONENT_ABI_SYMBOL "PortarisComponentAbi"
#define PORTARIS_CREATE_OBJECT_SYMBOL "PortarisCreateObject"
#define PORTARIS_REGISTER_SERVER_SYMBOL "PortarisRegisterServer"
