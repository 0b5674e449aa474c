#pragma once

#include "ZarvoChannel.h"

#include <functional>

namespace zarvo {

// What the blocking protocol needs of a line: write one frame, gather the
// frames that arrive within a time.
class BlockingTransport
{
public:
    virtual ~BlockingTransport() = default;
    virtual bool sendFrame(const Frame &frame, Clock::time_point deadline) = 0;
    virtual void receive(int timeoutMs, std::vector<Frame> &out) = 0;
    // Speed of the line, to stretch the waits for long frames; 0 for a link
    // whose speed does not matter (TCP).
    virtual int bytesPerSecond() const = 0;
    // Whether a frame may be sent to that terminal now (TCP: connected).
    virtual bool reachable(std::uint16_t terminal) = 0;
};

// The blocking exchanges of the serial and TCP libraries and of the COM
// library's blocking class. Every call bounds its own wait; nothing here waits
// longer than the times below plus the transmission time of the frames.
class BlockingLink
{
public:
    static constexpr int kAckWaitMs = 800;
    static constexpr int kReplyWaitMs = 1200;

    explicit BlockingLink(BlockingTransport &transport);

    // ZARVO_ENVIADO when the terminal acknowledged the command.
    int sendCommand(std::uint16_t terminal, std::uint8_t command, const std::uint8_t *data,
        std::size_t size, std::uint8_t packet = 0);
    // ZARVO_RECEBIDO when a reply of that code and exactly that length came;
    // with acknowledge the terminal is told it was taken.
    int requestReply(std::uint16_t terminal, std::uint8_t code, std::size_t length,
        bool acknowledge, std::vector<std::uint8_t> &reply);
    // One answer byte to a terminal; true when written.
    bool sendResponse(std::uint16_t terminal, std::uint8_t response);

    std::uint16_t lastTerminal() const { return m_lastTerminal; }

private:
    std::optional<Frame> awaitAnswer(
        std::uint16_t terminal, std::uint8_t sequence, Clock::time_point deadline);
    Clock::time_point deadlineFor(int baseMs, std::size_t bytes) const;
    std::uint8_t nextSequence();

    BlockingTransport &m_transport;
    std::uint8_t m_sequence = 0;
    std::uint16_t m_lastTerminal = 0;
};

} // namespace zarvo
