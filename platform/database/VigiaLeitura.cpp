/*
 * Keeps a per-thread stack of read watches, linked through m_anterior, whose innermost one decides
 * whether a read goes on.
 */
#include "VigiaLeitura.h"

namespace platform::database {

namespace {

thread_local VigiaLeitura *t_vigia = nullptr;

} // namespace

VigiaLeitura::VigiaLeitura(std::function<bool()> continuar)
    : m_continuar(std::move(continuar))
    , m_anterior(t_vigia)
{
    t_vigia = this;
}

VigiaLeitura::~VigiaLeitura()
{
    // Restoring the outer watch requires that watches end in the reverse order of their making.
    t_vigia = m_anterior;
}

bool VigiaLeitura::ativa()
{
    return t_vigia != nullptr;
}

bool VigiaLeitura::continuar()
{
    VigiaLeitura *v = t_vigia;
    if (!v)
        return true;
    if (!v->m_parou && v->m_continuar && !v->m_continuar())
        v->m_parou = true;
    return !v->m_parou;
}

ErroBanco VigiaLeitura::erroParada()
{
    return ErroBanco::outro(QStringLiteral("the read was stopped before its end"));
}

} // namespace platform::database
