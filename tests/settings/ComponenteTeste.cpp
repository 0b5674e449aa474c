// A component library as a real one is built: it links nothing of the
// system and offers one class with an event.
#include "IContador.h"

#include <cstring>

namespace {

class Contador : public IContador
{
public:
    int Incrementar() override
    {
        ++m_valor;
        m_eventos.notify([this](IContadorEventos &o) { o.Alterado(m_valor); });
        return m_valor;
    }
    void Assinar(IContadorEventos *observador) override { m_eventos.subscribe(observador); }
    void Cancelar(IContadorEventos *observador) override { m_eventos.unsubscribe(observador); }

private:
    int m_valor = 0;
    platform::EventSource<IContadorEventos> m_eventos;
};

} // namespace

extern "C" {

PORTARIS_COMPONENT_EXPORT int PortarisComponentAbi(void)
{
    return PORTARIS_COMPONENT_ABI_VERSION;
}

PORTARIS_COMPONENT_EXPORT platform::ComponentObject *PortarisCreateObject(const char *classId)
{
    if (std::strcmp(classId, CLSID_CONTADOR) == 0)
        return new Contador;
    return nullptr;
}

PORTARIS_COMPONENT_EXPORT int PortarisRegisterServer(const PortarisRegistrar *registrar)
{
    return registrar->registerClass(
        registrar->context, CLSID_CONTADOR, "Teste.Contador", "Contador de teste");
}

} // extern "C"
