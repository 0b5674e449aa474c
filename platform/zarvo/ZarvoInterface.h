#pragma once

#include "ZarvoCom.h"
#include "ZarvoTcpServer.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// The event-driven link of communication mode 2 over TCP, run by the Qt event
// loop of the thread that opened it. Frames are read when their socket is
// readable; what they mean is queued and delivered to the sink from the event
// loop, one event at a time.
class ZarvoInterface final : public IZarvo
{
public:
    // How long a command or request waits for its answer before Timeout.
    static constexpr int kAnswerWaitMs = 3000;

    ZarvoInterface();
    ~ZarvoInterface() override;

    bool InitComm(std::int32_t port) override;
    void FinishComm() override;
    bool SendData(std::int32_t terminal, std::uint8_t command, const ZarvoBytes &packet,
        std::uint8_t packetNumber) override;
    bool ReceiveData(std::int32_t terminal, std::uint8_t command, std::int32_t length) override;
    void Advise(IEventos *sink) override { m_sink = sink; }
    void DesistirDasEsperas(std::int32_t terminal) override;
    std::int32_t Porta() const override { return m_server.port(); }
    void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) override;
    TrafegoZarvo Trafego() const override { return m_server.traffic(); }
    std::string UltimoErro() const override { return m_ultimoErro; }
    // The clock of the server's waits; the steady clock unless a test drives it.
    void setClock(std::function<zarvo::Clock::time_point()> clock)
    {
        m_server.setClock(std::move(clock));
    }
    // How often connections that have not identified themselves are looked
    // at: one that sends nothing wakes nothing, and would otherwise hold its
    // slot until another connection comes.
    static constexpr int kStrangerSweepMs = 1000;

private:
    std::string m_ultimoErro; // why the last InitComm failed
    struct Pending
    {
        std::uint8_t command = 0;
        zarvo::Clock::time_point deadline;
    };
    using Key = std::pair<std::uint16_t, std::uint8_t>; // terminal, sequence
    // The last ticket a terminal sent, so that a repeat of it (the terminal
    // heard no answer: it was lost, or the handler is still at work) is told
    // by its sequence number and contents and not handed over twice.
    struct LastTicket
    {
        std::uint8_t sequence = 0;
        ZarvoBytes payload;
        std::optional<std::uint8_t> answer; // none while its handler has not run
    };

    bool sendFrame(zarvo::Frame frame);
    // A command or request whose answer (or time-out) becomes an event.
    bool sendAwaited(const zarvo::Frame &frame);
    void onFrame(const zarvo::Frame &frame);
    void onTicket(const zarvo::Frame &frame);
    void onDisconnected(std::uint16_t terminal);
    void checkDeadlines();
    void syncNotifiers();
    void sweepStrangers();
    void post(std::function<void(IEventos &)> event);
    void deliver();

    QObject m_context;
    zarvo::TcpServer m_server;
    std::unique_ptr<QSocketNotifier> m_listenNotifier;
    std::map<int, std::unique_ptr<QSocketNotifier>> m_notifiers;
    QTimer m_deadlineTimer;
    QTimer m_strangerTimer;
    std::map<Key, Pending> m_pending;
    std::map<std::uint16_t, LastTicket> m_lastTicket; // by terminal; kept across reconnections
    std::deque<std::function<void(IEventos &)>> m_events;
    IEventos *m_sink = nullptr;
    std::uint8_t m_sequence = 0;
    bool m_deliveryScheduled = false;
    bool m_delivering = false;
};
