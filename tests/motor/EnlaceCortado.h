#pragma once

// A link between a client and the run's PostgreSQL server that can be cut at
// the one moment a test needs: at the next COMMIT a client sends, either
// before the server gets it, or after the server has carried it out and
// answered, with the answer kept from the client. Either way the client sees
// its connection drop during the commit and cannot tell which happened.
//
// It runs on a thread of its own, for the client's calls block until the
// server answers. It reads the client's plain-text protocol: the connection
// through it must not ask for TLS.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

class EnlaceCortado
{
public:
    enum class Corte {
        Nenhum,
        AntesDoCommit, // the server never gets the COMMIT: it rolls back
        DepoisDoCommit, // the server commits; its answer is lost
    };

    // Listens on a free loopback port for clients of the server at porta.
    explicit EnlaceCortado(int portaServidor)
        : m_portaServidor(portaServidor)
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in e {};
        e.sin_family = AF_INET;
        e.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof e;
        if (m_escuta < 0 || ::bind(m_escuta, reinterpret_cast<sockaddr *>(&e), sizeof e) != 0
            || ::listen(m_escuta, 8) != 0
            || ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&e), &tamanho) != 0)
            return;
        if (::pipe(m_parar) != 0)
            return;
        m_porta = ntohs(e.sin_port);
        m_fio = std::thread([this] { rodar(); });
    }
    ~EnlaceCortado()
    {
        if (m_fio.joinable()) {
            const char c = 0;
            (void)::write(m_parar[1], &c, 1);
            m_fio.join();
        }
        for (int fd : { m_escuta, m_parar[0], m_parar[1] })
            if (fd >= 0)
                ::close(fd);
    }
    EnlaceCortado(const EnlaceCortado &) = delete;
    EnlaceCortado &operator=(const EnlaceCortado &) = delete;

    // 0 when the link could not listen.
    int porta() const { return m_porta; }
    // Cuts the link at the first COMMIT sent after a statement holding
    // depoisDe (any statement when empty), once.
    void armar(Corte corte, const QByteArray &depoisDe = {})
    {
        m_visto = depoisDe.isEmpty();
        m_depoisDe = depoisDe;
        m_corte = corte;
    }
    // Whether the armed cut happened.
    bool cortou() const { return m_cortou; }
    // While set, the server's answers are thrown away: a server that stops
    // answering and never closes its link.
    void calar(bool calado) { m_calado = calado; }

private:
    struct Par
    {
        int cliente = -1;
        int servidor = -1;
        QByteArray doCliente; // what the client sent and was not yet read as messages
        bool iniciado = false; // past the startup message, which has no type byte
        bool cortarNaResposta = false;
    };

    static void fechar(Par &p)
    {
        ::close(p.cliente);
        ::close(p.servidor);
        p.cliente = p.servidor = -1;
    }

    int conectarServidor() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in e {};
        e.sin_family = AF_INET;
        e.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        e.sin_port = htons(quint16(m_portaServidor));
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&e), sizeof e) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }

    static bool enviarTudo(int fd, const char *dados, size_t n)
    {
        while (n > 0) {
            const ssize_t feito = ::send(fd, dados, n, MSG_NOSIGNAL);
            if (feito <= 0)
                return false;
            dados += feito;
            n -= size_t(feito);
        }
        return true;
    }

    // Whole messages of the client go on one by one, so that a COMMIT is
    // seen whole before anything of it reaches the server.
    void doCliente(Par &p, const char *dados, size_t n)
    {
        p.doCliente.append(dados, qsizetype(n));
        for (;;) {
            const qsizetype cabeca = p.iniciado ? 5 : 4;
            if (p.doCliente.size() < cabeca)
                return;
            const uchar *b
                = reinterpret_cast<const uchar *>(p.doCliente.constData()) + (p.iniciado ? 1 : 0);
            const qsizetype corpo = qsizetype((quint32(b[0]) << 24) | (quint32(b[1]) << 16)
                | (quint32(b[2]) << 8) | quint32(b[3]));
            const qsizetype total = corpo + (p.iniciado ? 1 : 0);
            if (p.doCliente.size() < total)
                return;
            const QByteArray mensagem = p.doCliente.left(total);
            p.doCliente.remove(0, total);
            // The startup message (not an SSL or GSS request, which are
            // answered by one byte before it) ends the untyped ones.
            if (!p.iniciado && mensagem.size() >= 8) {
                const quint32 versao
                    = (quint32(uchar(mensagem[4])) << 24) | (quint32(uchar(mensagem[5])) << 16);
                p.iniciado = versao == 3u << 16;
            }
            const bool commit
                = p.iniciado && mensagem.startsWith('Q') && mensagem.mid(5).startsWith("COMMIT");
            if (m_corte != Corte::Nenhum && !m_visto && mensagem.contains(m_depoisDe))
                m_visto = true;
            if (commit && m_corte != Corte::Nenhum && m_visto) {
                const Corte corte = m_corte.exchange(Corte::Nenhum);
                if (corte == Corte::AntesDoCommit) {
                    m_cortou = true;
                    fechar(p);
                    return;
                }
                p.cortarNaResposta = true;
            }
            if (!enviarTudo(p.servidor, mensagem.constData(), size_t(mensagem.size()))) {
                fechar(p);
                return;
            }
        }
    }

    void rodar()
    {
        std::vector<Par> pares;
        char buffer[65536];
        for (;;) {
            std::vector<pollfd> fds { { m_parar[0], POLLIN, 0 }, { m_escuta, POLLIN, 0 } };
            for (const Par &p : pares) {
                fds.push_back({ p.cliente, POLLIN, 0 });
                fds.push_back({ p.servidor, POLLIN, 0 });
            }
            if (::poll(fds.data(), fds.size(), -1) < 0)
                return;
            if (fds[0].revents)
                break;
            if (fds[1].revents & POLLIN) {
                Par p;
                p.cliente = ::accept(m_escuta, nullptr, nullptr);
                p.servidor = conectarServidor();
                if (p.cliente >= 0 && p.servidor >= 0)
                    pares.push_back(std::move(p));
                else
                    fechar(p);
            }
            for (size_t i = 0; i < pares.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
                Par &p = pares[i];
                if (p.cliente >= 0 && fds[2 + 2 * i].revents) {
                    const ssize_t n = ::recv(p.cliente, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        fechar(p);
                    else
                        doCliente(p, buffer, size_t(n));
                }
                if (p.servidor >= 0 && fds[2 + 2 * i + 1].revents) {
                    const ssize_t n = ::recv(p.servidor, buffer, sizeof buffer, 0);
                    if (n <= 0 || p.cortarNaResposta) {
                        // The server has answered the COMMIT: it is done.
                        m_cortou = m_cortou || p.cortarNaResposta;
                        fechar(p);
                    } else if (!m_calado && !enviarTudo(p.cliente, buffer, size_t(n))) {
                        fechar(p);
                    }
                }
            }
            std::erase_if(pares, [](const Par &p) { return p.cliente < 0; });
        }
        for (Par &p : pares)
            fechar(p);
    }

    int m_portaServidor;
    int m_escuta = -1;
    int m_porta = 0;
    int m_parar[2] = { -1, -1 };
    std::atomic<Corte> m_corte { Corte::Nenhum };
    // Read by the link's thread only once armar has set the cut.
    QByteArray m_depoisDe;
    bool m_visto = true;
    std::atomic<bool> m_cortou { false };
    std::atomic<bool> m_calado { false };
    std::thread m_fio;
};
