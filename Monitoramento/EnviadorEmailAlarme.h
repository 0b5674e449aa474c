#pragma once

#include "EmailAlarme.h"

#include <QObject>
#include <QPointer>

#include <atomic>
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
// Messages go out one after the other. While a server does not answer,
// at most limiteFila messages wait; a further one is dropped and reported.
// Destroying the sender abandons what is queued and ends a transfer under
// way within about a second.
class EnviadorEmailAlarme
{
public:
    // The outcome of one message: empty when the server took it, else why
    // not. Called on the sender's thread, and only while the owner given to
    // Enviar still exists.
    using Resultado = std::function<void(const QString &erro)>;

    explicit EnviadorEmailAlarme(std::size_t limiteFila = 100);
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
    void trabalhar();
    // Empty on success, else the reason.
    QString transmitir(const Pedido &pedido);

    const std::size_t m_limiteFila;
    bool m_curlIniciado = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_condicao;
    std::deque<std::unique_ptr<Pedido>> m_fila;
    bool m_enviando = false;
    std::atomic<bool> m_parar { false };
    // Lives on the sender's thread: the outcomes are posted to it.
    std::unique_ptr<QObject> m_receptor;
    std::thread m_trabalhador;
};
