#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A relay on the loopback between a client and a PostgreSQL server's local
// socket that holds every chunk a fixed time in each direction, as a link to
// a server across a VPN or a WAN does, and counts the round trips: each
// time the client sends after the server last spoke, it waits for an answer
// once more. Statements sent together (a pipeline) are one round trip.
class Retardador
{
public:
    // socketServidor: the server's Unix socket (its folder/.s.PGSQL.port).
    explicit Retardador(QString socketServidor);
    ~Retardador();
    Retardador(const Retardador &) = delete;
    Retardador &operator=(const Retardador &) = delete;

    // Listens on 127.0.0.1, on a port of the system's choice.
    [[nodiscard]] bool iniciar(QString &erro);
    quint16 porta() const { return m_porta; }

    // The time each chunk is held, each way, from now on.
    void definirAtrasoMs(int ms) { m_atrasoMs.store(ms); }
    int atrasoMs() const { return m_atrasoMs.load(); }
    // The round trips counted since the relay started, over every connection.
    qint64 idas() const { return m_idas.load(); }

private:
    struct Ligacao;
    void aceitar();
    void ligar(int cliente);

    QString m_socketServidor;
    int m_escuta = -1;
    quint16 m_porta = 0;
    std::atomic<int> m_atrasoMs { 0 };
    std::atomic<qint64> m_idas { 0 };
    std::atomic<bool> m_parar { false };
    std::thread m_aceitacao;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Ligacao>> m_ligacoes;
};
