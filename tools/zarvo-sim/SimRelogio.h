#pragma once

#include <QDateTime>

// The simulator's clock. Left alone it follows the computer's clock; a test
// may stop it at a moment and move it by hand, so that nothing depends on
// real time passing.
class SimRelogio
{
public:
    QDateTime agora() const
    {
        return m_parado ? m_momento : QDateTime::currentDateTime().addMSecs(m_desvioMs);
    }
    void parar(const QDateTime &momento)
    {
        m_parado = true;
        m_momento = momento;
    }
    void avancar(qint64 ms)
    {
        if (m_parado)
            m_momento = m_momento.addMSecs(ms);
        else
            m_desvioMs += ms;
    }
    void soltar()
    {
        m_parado = false;
        m_desvioMs = 0;
    }

private:
    bool m_parado = false;
    QDateTime m_momento;
    qint64 m_desvioMs = 0;
};
