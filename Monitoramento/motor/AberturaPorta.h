#pragma once

#include <QtGlobal>

// The communication port's open as the loop sees it. A library's open waits
// in the event loop, where the timers go on: an open asked meanwhile, or a
// look for terminals that comes due (it would switch the port under the open
// and take the old port's failure for the new one's), is noted and made once
// the open returns, in that order. One value, so that no pair of flags can
// say something no moment is.
class AberturaPorta
{
public:
    enum class Estado : quint8 {
        Livre, // no open under way, nothing waits
        Abrindo, // an open waits on its library
        AbrindoOutraPedida, // and another open was asked meanwhile
        AbrindoProcuraAdiada, // and a look came due meanwhile
        AbrindoAmbas, // both came meanwhile
        ProcuraDevida, // the open returned: the look it held back is due
    };

    [[nodiscard]] Estado Atual() const { return m_estado; }
    [[nodiscard]] bool Abrindo() const
    {
        return m_estado != Estado::Livre && m_estado != Estado::ProcuraDevida;
    }
    // An open is asked: true when it is made now, false when it waits for
    // the one under way.
    [[nodiscard]] bool Pedir()
    {
        if (m_estado == Estado::Abrindo)
            m_estado = Estado::AbrindoOutraPedida;
        else if (m_estado == Estado::AbrindoProcuraAdiada)
            m_estado = Estado::AbrindoAmbas;
        return !Abrindo();
    }
    // The open goes to its library (the one asked, or the one asked
    // meanwhile).
    void Iniciar()
    {
        m_estado = m_estado == Estado::ProcuraDevida || m_estado == Estado::AbrindoAmbas
                || m_estado == Estado::AbrindoProcuraAdiada
            ? Estado::AbrindoProcuraAdiada
            : Estado::Abrindo;
    }
    // The library returned: true when another open was asked meanwhile
    // (made next, with Iniciar).
    [[nodiscard]] bool Terminar()
    {
        const bool outra
            = m_estado == Estado::AbrindoOutraPedida || m_estado == Estado::AbrindoAmbas;
        if (m_estado == Estado::AbrindoOutraPedida)
            m_estado = Estado::Abrindo;
        else if (m_estado == Estado::AbrindoAmbas)
            m_estado = Estado::AbrindoProcuraAdiada;
        if (!outra)
            m_estado
                = m_estado == Estado::AbrindoProcuraAdiada ? Estado::ProcuraDevida : Estado::Livre;
        return outra;
    }
    // The run ends with an open asked meanwhile still waiting: none is made.
    void Desistir()
    {
        if (m_estado == Estado::AbrindoOutraPedida || m_estado == Estado::Abrindo)
            m_estado = Estado::Livre;
        else if (m_estado == Estado::AbrindoAmbas || m_estado == Estado::AbrindoProcuraAdiada)
            m_estado = Estado::ProcuraDevida;
    }
    // A look came due: true when it waits for the open under way.
    [[nodiscard]] bool AdiarProcura()
    {
        if (m_estado == Estado::Abrindo)
            m_estado = Estado::AbrindoProcuraAdiada;
        else if (m_estado == Estado::AbrindoOutraPedida)
            m_estado = Estado::AbrindoAmbas;
        return Abrindo();
    }
    // The look held back is made now: true when one was.
    [[nodiscard]] bool TomarProcura()
    {
        switch (m_estado) {
        case Estado::ProcuraDevida:
            m_estado = Estado::Livre;
            return true;
        case Estado::AbrindoProcuraAdiada:
            m_estado = Estado::Abrindo;
            return true;
        case Estado::AbrindoAmbas:
            m_estado = Estado::AbrindoOutraPedida;
            return true;
        default:
            return false;
        }
    }

private:
    Estado m_estado = Estado::Livre;
};
