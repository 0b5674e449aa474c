/*
 * Carries terminal traffic over TCP from Qt's event loop. Socket notifiers and two timers drive
 * the server, whose callbacks turn frames and connection changes into queued events for the sink.
 * Commands and requests leave through sendAwaited, which files them in m_pending by terminal and
 * sequence until an answer, a time-out or a disconnection removes them. post and deliver keep the
 * sink's handlers out of the socket code that queued their events. Whenever the server may have
 * opened or closed connections, syncNotifiers has to follow. Nothing here takes a lock, so calls
 * belong on the thread of that event loop.
 */
#include "ZarvoInterface.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <algorithm>

Q_LOGGING_CATEGORY(lcZarvoTcp, "portaris.zarvo.tcp")

using zarvo::Clock;
using zarvo::Frame;
using zarvo::FrameType;

// The timers only get their intervals here: sendAwaited starts the deadline timer, and activity on
// the listening socket starts the sweep. With m_context as receiver, the signal connections end
// when it is destroyed.
ZarvoInterface::ZarvoInterface()
{
    m_server.setLinkMode(2);
    m_server.onConnected = [this](std::uint16_t terminal) {
        post([terminal](IEventos &sink) { sink.Connected(terminal); });
    };
    m_server.onDisconnected = [this](std::uint16_t terminal) {
        onDisconnected(terminal);
    };
    m_server.onFrame = [this](const Frame &frame) {
        onFrame(frame);
    };
    m_server.onRefusal = [](const std::string &line) {
        qCWarning(lcZarvoTcp).noquote() << QString::fromStdString(line);
    };
    m_deadlineTimer.setInterval(50);
    QObject::connect(&m_deadlineTimer, &QTimer::timeout, &m_context, [this] { checkDeadlines(); });
    m_strangerTimer.setInterval(kStrangerSweepMs);
    QObject::connect(&m_strangerTimer, &QTimer::timeout, &m_context, [this] { sweepStrangers(); });
}

ZarvoInterface::~ZarvoInterface()
{
    // With no sink set, nothing that still comes up during the teardown can reach a receiver that
    // may already be gone.
    m_sink = nullptr;
    FinishComm();
}

bool ZarvoInterface::InitComm(std::int32_t port)
{
    // A second InitComm starts afresh: old connections, awaited answers and undelivered events go
    // before the new port opens.
    FinishComm();
    std::string error;
    m_ultimoErro.clear();
    if (!m_server.listen(port, error)) {
        qCWarning(lcZarvoTcp).noquote()
            << "the terminals' TCP port did not open:" << QString::fromStdString(error);
        m_ultimoErro = error;
        return false;
    }
    m_listenNotifier
        = std::make_unique<QSocketNotifier>(m_server.listenFd(), QSocketNotifier::Read);
    QObject::connect(m_listenNotifier.get(), &QSocketNotifier::activated, &m_context, [this] {
        m_server.acceptPending();
        syncNotifiers();
        if (!m_strangerTimer.isActive())
            m_strangerTimer.start();
    });
    return true;
}

void ZarvoInterface::sweepStrangers()
{
    // A false result ends the sweep until the listening socket signals again, so an idle link has
    // no timer running for it.
    if (!m_server.sweepStrangers())
        m_strangerTimer.stop();
    syncNotifiers();
}

void ZarvoInterface::FinishComm()
{
    m_listenNotifier.reset();
    m_notifiers.clear();
    m_server.onDisconnected = nullptr; // closing is not news for the sink
    m_server.close();
    m_server.onDisconnected = [this](std::uint16_t terminal) {
        onDisconnected(terminal);
    };
    // Awaited answers end here without a Timeout. A handler may call this: deliver has already
    // moved the running event out of the queue. m_lastTicket stays, so a ticket repeated after a
    // reopening is still recognised.
    m_pending.clear();
    m_events.clear();
    m_deadlineTimer.stop();
    m_strangerTimer.stop();
}

// Makes the notifiers match the server's open descriptors: first those of closed connections go,
// then new ones are added. A notifier's own slot ends up here after service, so a notifier is
// disabled at once but deleted only later from the event loop.
void ZarvoInterface::syncNotifiers()
{
    const std::vector<int> fds = m_server.connectionFds();
    for (auto it = m_notifiers.begin(); it != m_notifiers.end();) {
        if (std::find(fds.begin(), fds.end(), it->first) == fds.end()) {
            it->second->setEnabled(false);
            it->second.release()->deleteLater(); // it may be the one signalling now
            it = m_notifiers.erase(it);
        } else {
            ++it;
        }
    }
    for (int fd : fds) {
        if (m_notifiers.count(fd) != 0)
            continue;
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &m_context, [this, fd] {
            m_server.service(fd);
            syncNotifiers();
        });
        m_notifiers.emplace(fd, std::move(notifier));
    }
}

bool ZarvoInterface::sendFrame(Frame frame)
{
    if (!m_server.send(frame, Clock::now() + std::chrono::milliseconds(2000))) {
        // A failed send may have cost the server the connection, so its notifier must not stay on
        // that descriptor.
        syncNotifiers();
        return false;
    }
    return true;
}

bool ZarvoInterface::sendAwaited(const Frame &frame)
{
    if (!sendFrame(frame))
        return false;
    // Answered by onFrame, or given up by checkDeadlines.
    m_pending[{ frame.terminal, frame.sequence }]
        = { frame.command, Clock::now() + std::chrono::milliseconds(kAnswerWaitMs) };
    m_deadlineTimer.start();
    return true;
}

bool ZarvoInterface::SendData(std::int32_t terminal, std::uint8_t command, const ZarvoBytes &packet,
    std::uint8_t packetNumber)
{
    if (terminal < 0 || terminal > 0xFFFF || packet.size() > zarvo::kMaxPayload)
        return false;
    // The range check has to precede this cast: 65537 would otherwise become terminal 1.
    const auto t = static_cast<std::uint16_t>(terminal);
    if (!m_server.isConnected(t))
        return false;
    return sendAwaited({ FrameType::Command, t, command, packetNumber, ++m_sequence, packet });
}

bool ZarvoInterface::ReceiveData(std::int32_t terminal, std::uint8_t command, std::int32_t length)
{
    if (terminal < 0 || terminal > 0xFFFF || length < 0
        || static_cast<std::size_t>(length) > zarvo::kMaxPayload)
        return false;
    const auto t = static_cast<std::uint16_t>(terminal);
    if (!m_server.isConnected(t))
        return false;
    // The length travels as three bytes, highest first: 70000 is 0x011170 and goes out as 01 11
    // 70. The largest length accepted, 131072 (0x020000), still fits.
    const auto n = static_cast<std::uint32_t>(length);
    return sendAwaited({ FrameType::Request, t, command, 0, ++m_sequence,
        { static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n) } });
}

void ZarvoInterface::onFrame(const Frame &frame)
{
    if (frame.type == FrameType::Ticket) {
        onTicket(frame);
        return;
    }
    const auto it = m_pending.find({ frame.terminal, frame.sequence });
    if (it == m_pending.end())
        return; // an answer that came after its time-out, or never asked for
    // The command reported comes from what was asked, not from the answering frame. The entry is
    // erased before the answer is acted on, so a second answer with the same sequence finds
    // nothing and causes no second event.
    const std::uint8_t command = it->second.command;
    const std::int32_t terminal = frame.terminal;
    m_pending.erase(it);
    switch (frame.type) {
    case FrameType::Ack:
        post([=](IEventos &sink) { sink.Ack(terminal, command); });
        break;
    case FrameType::Nak:
    case FrameType::NoData:
        post([=](IEventos &sink) { sink.Nack(terminal, command); });
        break;
    case FrameType::Reply: {
        sendFrame({ FrameType::Ack, frame.terminal, frame.command, 0, frame.sequence, {} });
        post([=, data = frame.payload](IEventos &sink) { sink.Data(terminal, command, data); });
        break;
    }
    default:
        break;
    }
}

void ZarvoInterface::onTicket(const Frame &frame)
{
    const auto last = m_lastTicket.find(frame.terminal);
    // The sequence alone is not enough: it is one byte and comes round again after 256 values, so
    // the contents must match too.
    if (last != m_lastTicket.end() && last->second.sequence == frame.sequence
        && last->second.payload == frame.payload) {
        // A repeat: the first one's answer goes again, or goes when its
        // handler has run.
        if (last->second.answer)
            sendFrame({ FrameType::TicketAnswer, frame.terminal, frame.command, frame.packet,
                frame.sequence, { *last->second.answer } });
        return;
    }
    // Recorded before the event is queued, so that a repeat arriving while the handler waits or
    // runs is recognised and not queued again.
    m_lastTicket[frame.terminal] = { frame.sequence, frame.payload, std::nullopt };
    // The handler's answer goes back to the terminal after the event ran.
    post([this, frame](IEventos &sink) {
        bool answer = false;
        sink.Ticket(frame.terminal, frame.payload, answer);
        const auto a = static_cast<std::uint8_t>(answer ? 1 : 0);
        // The handler may have run the event loop and let a newer ticket take this entry; the
        // answer is stored only if the sequence is still the same.
        if (const auto l = m_lastTicket.find(frame.terminal);
            l != m_lastTicket.end() && l->second.sequence == frame.sequence)
            l->second.answer = a;
        sendFrame({ FrameType::TicketAnswer, frame.terminal, frame.command, frame.packet,
            frame.sequence, { a } });
    });
}

void ZarvoInterface::onDisconnected(std::uint16_t terminal)
{
    // Waits are dropped first, so the sink hears one Disconnected and not a Timeout for each open
    // command as well.
    DesistirDasEsperas(terminal);
    post([terminal](IEventos &sink) { sink.Disconnected(terminal); });
}

void ZarvoInterface::DesistirDasEsperas(std::int32_t terminal)
{
    // Comparing as 32-bit numbers means a terminal outside 0 to 65535 matches no entry.
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = it->first.first == terminal ? m_pending.erase(it) : std::next(it);
    if (m_pending.empty())
        m_deadlineTimer.stop();
}

void ZarvoInterface::checkDeadlines()
{
    const auto now = Clock::now();
    // The map is ordered by terminal and sequence, not by deadline, so the whole of it is walked.
    // post only queues, so no handler can change m_pending during the walk.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second.deadline > now) {
            ++it;
            continue;
        }
        const std::int32_t terminal = it->first.first;
        const std::uint8_t command = it->second.command;
        it = m_pending.erase(it);
        post([=](IEventos &sink) { sink.Timeout(terminal, command); });
    }
    if (m_pending.empty())
        m_deadlineTimer.stop();
}

void ZarvoInterface::post(std::function<void(IEventos &)> event)
{
    // At 10000 waiting events the oldest gives way to the new one.
    if (m_events.size() >= 10000)
        m_events.pop_front(); // a sink that never runs must not exhaust memory
    m_events.push_back(std::move(event));
    // One queued call serves however many events gather before it runs, since deliver empties the
    // queue.
    if (!m_deliveryScheduled) {
        m_deliveryScheduled = true;
        QMetaObject::invokeMethod(
            &m_context, [this] { deliver(); }, Qt::QueuedConnection);
    }
}

void ZarvoInterface::deliver()
{
    // Cleared before any handler runs, so an event posted from inside one schedules a new call,
    // which is harmless if the loop below has already taken it.
    m_deliveryScheduled = false;
    if (m_delivering)
        return; // a handler that runs the event loop: the outer delivery goes on
    m_delivering = true;
    while (!m_events.empty()) {
        auto event = std::move(m_events.front());
        m_events.pop_front();
        // The sink is read anew for each event, so a handler that calls Advise affects the next
        // one. Without a sink, events are discarded.
        if (m_sink != nullptr)
            event(*m_sink);
    }
    m_delivering = false;
}

void ZarvoInterface::DefinirTerminais(const std::vector<TerminalAdmitido> &terminais)
{
    m_server.setAdmission(terminais);
}
