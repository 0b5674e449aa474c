#include "VigiaResposta.h"

#include <sys/socket.h>

namespace platform::database {

VigiaResposta::~VigiaResposta()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard trava(m_trava);
        m_fim = true;
    }
    m_sinal.notify_one();
    m_thread.join();
}

void VigiaResposta::armar(int socket, Relogio::time_point prazo)
{
    bool acordar = false;
    {
        const std::lock_guard trava(m_trava);
        m_socket = socket;
        m_prazo = prazo;
        m_armada = true;
        m_disparou = false;
        // A thread that waits for a later moment is woken only when this
        // deadline comes first; one waiting for an earlier moment finds this
        // watch when it wakes.
        acordar = m_ocioso || prazo < m_esperaAte;
    }
    if (!m_thread.joinable())
        m_thread = std::thread([this] { vigiar(); });
    else if (acordar)
        m_sinal.notify_one();
}

bool VigiaResposta::desarmar()
{
    const std::lock_guard trava(m_trava);
    m_armada = false;
    m_socket = -1;
    return m_disparou;
}

void VigiaResposta::vigiar()
{
    std::unique_lock trava(m_trava);
    while (!m_fim) {
        if (!m_armada) {
            m_ocioso = true;
            m_sinal.wait(trava);
            m_ocioso = false;
            continue;
        }
        if (Relogio::now() >= m_prazo) {
            // Under the lock: once desarmar has returned, the socket is
            // no longer touched, and a new session may reuse its number.
            ::shutdown(m_socket, SHUT_RDWR);
            m_disparou = true;
            m_armada = false;
            continue;
        }
        m_esperaAte = m_prazo;
        m_sinal.wait_until(trava, m_esperaAte);
    }
}

} // namespace platform::database
