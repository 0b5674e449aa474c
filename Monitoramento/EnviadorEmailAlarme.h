#pragma once

#include "EmailAlarme.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Sends the alarm e-mails through libcurl (SMTP with implicit TLS) on one
// worker thread of its own, so that a slow or unreachable server never
// holds the polling loop: Enviar queues the message and returns at once.
// The worker owns nothing but the messages handed to it. Each outcome comes
// back on the thread that made the sender, through the event loop.
//
// Messages go out one after the other; every wait of a message's dialogue
// (the connection, each answer of the server, the end of the connection) is
// bounded by the account's time limit, so a server that stalls holds the
// messages behind it no longer than that. While a server does not answer,
// at most limiteFila messages wait; a further one is dropped and reported.
// Destroying the sender abandons what is queued and ends a transfer under
// way; a worker still waiting on a server after esperaAoFechar is left
// behind, with a log line, so that the program's end never waits on a mail
// server.
class EnviadorEmailAlarme
{
public:
    // The outcome of one message: empty when the server took it, else why
    // not. Called on the sender's thread, and only while the owner given to
    // Enviar still exists.
    using Resultado = std::function<void(const QString &erro)>;

    static constexpr std::chrono::milliseconds kEsperaAoFechar { 3000 };

    explicit EnviadorEmailAlarme(
        std::size_t limiteFila = 100, std::chrono::milliseconds esperaAoFechar = kEsperaAoFechar);
    ~EnviadorEmailAlarme();
    EnviadorEmailAlarme(const EnviadorEmailAlarme &) = delete;
    EnviadorEmailAlarme &operator=(const EnviadorEmailAlarme &) = delete;

    // Queues the message for the account. False when the queue was full:
    // the message is dropped and aoTerminar is not called.
    bool Enviar(const EmailAlarme::Conta &conta, const EmailAlarme::Mensagem &mensagem,
        QObject *dono, Resultado aoTerminar);

    // Messages queued or being sent.
    std::size_t Pendentes() const;
    std::size_t LimiteFila() const { return m_limiteFila; }

private:
    struct Pedido
    {
        EmailAlarme::Conta conta;
        EmailAlarme::Mensagem mensagem;
        QPointer<QObject> dono;
        Resultado aoTerminar;
    };
    // What the worker shares with the sender; the worker keeps it alive when
    // it is left behind.
    struct Estado
    {
        std::mutex mutex;
        std::condition_variable condicao;
        std::deque<std::unique_ptr<Pedido>> fila;
        bool enviando = false;
        bool terminado = false;
        std::atomic<bool> parar { false };
        // Lives on the sender's thread: the outcomes are posted to it while
        // parar is false.
        QObject *receptor = nullptr;
    };
    static void trabalhar(const std::shared_ptr<Estado> &estado);

    const std::size_t m_limiteFila;
    const std::chrono::milliseconds m_esperaAoFechar;
    bool m_curlIniciado = false;
    std::shared_ptr<Estado> m_estado;
    std::unique_ptr<QObject> m_receptor;
    std::thread m_trabalhador;
};
