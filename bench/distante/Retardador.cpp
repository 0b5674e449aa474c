/*
 * Accepts TCP clients on the loopback and joins each one to a new connection to a Unix socket.
 * Each direction has two threads: one reads chunks and stamps them with a due time, the other
 * sleeps until that time and sends them, with a locked queue between the two. The reading threads
 * also keep the round trip count, through a flag both directions share. A connection and its
 * threads stay in the list until the destructor, which stops the accepting thread before it
 * touches them.
 */
#include "Retardador.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>

using Relogio = std::chrono::steady_clock;

// One direction of a connection: what was read, each chunk with the moment
// it may go on, written in order by a thread of its own.
struct RetardadorSentido
{
    int de = -1, para = -1;
    std::mutex mutex;
    std::condition_variable sinal;
    std::deque<std::pair<Relogio::time_point, std::vector<char>>> fila;
    // Set under the mutex when no more chunks will come; the writer still sends what is queued
    // before it ends.
    bool fim = false;
    std::thread leitura, escrita;
};

struct Retardador::Ligacao
{
    int cliente = -1, servidor = -1;
    // Who spoke last: the client's chunk after the server's is a round trip.
    std::atomic<bool> clienteFalou { false };
    RetardadorSentido ida, volta;
};

Retardador::Retardador(QString socketServidor)
    : m_socketServidor(std::move(socketServidor))
{ }

Retardador::~Retardador()
{
    m_parar = true;
    // Wakes the thread blocked in accept; the descriptor is closed only after the join, so that
    // thread never uses a reused number.
    if (m_escuta >= 0)
        ::shutdown(m_escuta, SHUT_RDWR);
    if (m_aceitacao.joinable())
        m_aceitacao.join();
    if (m_escuta >= 0)
        ::close(m_escuta);
    std::lock_guard trava(m_mutex);
    // Shutting both sockets down makes the blocked reads return, without which the joins below
    // would hang. Chunks still queued keep their due times, so this can last about one delay.
    for (auto &l : m_ligacoes) {
        ::shutdown(l->cliente, SHUT_RDWR);
        ::shutdown(l->servidor, SHUT_RDWR);
        for (RetardadorSentido *s : { &l->ida, &l->volta }) {
            {
                std::lock_guard t(s->mutex);
                s->fim = true;
            }
            s->sinal.notify_all();
            if (s->leitura.joinable())
                s->leitura.join();
            if (s->escrita.joinable())
                s->escrita.join();
        }
        ::close(l->cliente);
        ::close(l->servidor);
    }
}

bool Retardador::iniciar(QString &erro)
{
    m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname then writes the chosen port back into the same
    // structure.
    a.sin_port = 0;
    socklen_t t = sizeof a;
    if (m_escuta < 0 || ::bind(m_escuta, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::listen(m_escuta, 16) != 0
        || ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&a), &t) != 0) {
        erro
            = QStringLiteral("the relay cannot listen: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    m_porta = ntohs(a.sin_port);
    m_aceitacao = std::thread([this] { aceitar(); });
    return true;
}

void Retardador::aceitar()
{
    while (!m_parar) {
        const int c = ::accept(m_escuta, nullptr, nullptr);
        if (c < 0)
            return;
        ligar(c);
    }
}

void Retardador::ligar(int cliente)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a {};
    a.sun_family = AF_UNIX;
    const QByteArray caminho = m_socketServidor.toLocal8Bit();
    // The structure starts zeroed and the last byte is left alone, so the path stays terminated; a
    // longer one is cut.
    std::strncpy(a.sun_path, caminho.constData(), sizeof a.sun_path - 1);
    if (s < 0 || ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(cliente);
        if (s >= 0)
            ::close(s);
        return;
    }
    // Without this, small chunks could wait for earlier ones to be acknowledged, adding to the set
    // delay.
    const int um = 1;
    ::setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    auto l = std::make_unique<Ligacao>();
    l->cliente = cliente;
    l->servidor = s;
    l->ida.de = cliente;
    l->ida.para = s;
    l->volta.de = s;
    l->volta.para = cliente;
    for (RetardadorSentido *sentido : { &l->ida, &l->volta }) {
        const bool ida = sentido == &l->ida;
        // The threads keep this raw pointer; moving the unique_ptr into the list later leaves the
        // object at the same address.
        Ligacao *lp = l.get();
        sentido->leitura = std::thread([this, sentido, ida, lp] {
            std::vector<char> b(65536);
            for (;;) {
                const ssize_t n = ::read(sentido->de, b.data(), b.size());
                if (n <= 0)
                    break;
                // Only the first client chunk after a server chunk counts: client, client, server,
                // client gives 2.
                if (ida && !lp->clienteFalou.exchange(true))
                    ++m_idas;
                if (!ida)
                    lp->clienteFalou = false;
                std::lock_guard t(sentido->mutex);
                // The hold runs from the read, so chunks overlap: at 50 ms, reads at 0 and 10 go
                // out at 50 and 60, not 50 and 100.
                sentido->fila.emplace_back(
                    Relogio::now() + std::chrono::milliseconds(m_atrasoMs.load()),
                    std::vector<char>(b.begin(), b.begin() + n));
                sentido->sinal.notify_all();
            }
            std::lock_guard t(sentido->mutex);
            sentido->fim = true;
            sentido->sinal.notify_all();
        });
        sentido->escrita = std::thread([sentido] {
            std::unique_lock t(sentido->mutex);
            for (;;) {
                sentido->sinal.wait(t, [&] { return sentido->fim || !sentido->fila.empty(); });
                // Reached only with the queue drained, so the end of the stream is passed on after
                // the last chunk, and the other direction stays open.
                if (sentido->fila.empty()) {
                    ::shutdown(sentido->para, SHUT_WR);
                    return;
                }
                auto [quando, dados] = std::move(sentido->fila.front());
                sentido->fila.pop_front();
                // Sleeping and sending without the lock lets the reader go on queuing and stamping
                // chunks on time.
                t.unlock();
                std::this_thread::sleep_until(quando);
                std::size_t feito = 0;
                while (feito < dados.size()) {
                    // A side that closed first (a session's end) is no
                    // signal to end the process on.
                    const ssize_t n = ::send(
                        sentido->para, dados.data() + feito, dados.size() - feito, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    feito += std::size_t(n);
                }
                t.lock();
            }
        });
    }
    std::lock_guard trava(m_mutex);
    m_ligacoes.push_back(std::move(l));
}
