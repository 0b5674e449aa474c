#pragma once

#include <QtGlobal>

namespace platform::biometria {

class CNitFIR;

// A one-to-many identification engine. The class itself does nothing: its
// handle reads 0 and every operation returns 0; CNitNSearchDB is the engine.
class INitSearchEngine
{
public:
    virtual ~INitSearchEngine() = default;

    virtual quint32 HandleAPI() const { return 0; }
    virtual void SetHandleAPI(quint32) { }
    virtual qint32 IniciarEngine() { return 0; }
    virtual qint32 FinalizarEngine() { return 0; }
    virtual qint32 AdicionarUsuario(const CNitFIR &, qint32) { return 0; }
    virtual qint32 RemoverUsuario(qint32) { return 0; }
    virtual qint32 IdentificarFIR(const CNitFIR &, qint32, qint32 &) { return 0; }
    virtual qint32 LimparBD() { return 0; }
};

} // namespace platform::biometria
