#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::database {

// Our own bound on a call to the database server. A server that stops
// answering without closing its link (a paused machine, a stalled disk, a
// path that drops packets) enforces none of its limits, and the link's
// keep-alive does not fire while the server's kernel still acknowledges:
// the client library would wait on its socket for ever, whoever made the
// call (QtSql's driver or the kept statements). While a call is watched, a
// thread of its own shuts the session's socket down once the deadline has
// passed: the call returns at once as on a link the server closed, and its
// caller gives the session up. The thread starts with the first watch and
// costs nothing between deadlines: a watch that ends before its deadline
// does not wake it.
class VigiaResposta
{
public:
    using Relogio = std::chrono::steady_clock;

    VigiaResposta() = default;
    ~VigiaResposta();
    VigiaResposta(const VigiaResposta &) = delete;
    VigiaResposta &operator=(const VigiaResposta &) = delete;

    // Watches socket until desarmar; past prazo it is shut down (never
    // closed: the descriptor stays the session's).
    void armar(int socket, Relogio::time_point prazo);
    // Ends the watch. True when its deadline passed and the socket was shut
    // down: the session is of no further use, whatever the call returned.
    [[nodiscard]] bool desarmar();

private:
    void vigiar();

    std::mutex m_trava;
    std::condition_variable m_sinal;
    int m_socket = -1;
    Relogio::time_point m_prazo;
    bool m_armada = false;
    bool m_disparou = false;
    // The thread waits with no deadline (ocioso), or until esperaAte.
    bool m_ocioso = true;
    Relogio::time_point m_esperaAte;
    bool m_fim = false;
    std::thread m_thread;
};

} // namespace platform::database
