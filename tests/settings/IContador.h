#pragma once

#include "ComponentAbi.h"
#include "EventSource.h"

// The interface of the test component and its events, as a component's
// public header would declare them for both sides.
class PORTARIS_COMPONENT_EXPORT IContadorEventos
{
public:
    virtual ~IContadorEventos() = default;
    virtual void Alterado(int valor) = 0;
};

class PORTARIS_COMPONENT_EXPORT IContador : public platform::ComponentObject
{
public:
    virtual int Incrementar() = 0;
    virtual void Assinar(IContadorEventos *observador) = 0;
    virtual void Cancelar(IContadorEventos *observador) = 0;
};

#define CLSID_CONTADOR "{6F1D2C3B-8A4E-4B7F-9D21-5C0E3A7B9F12}"
#define CLSID_SEM_FABRICA "{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}"
