#pragma once

#include "ZarvoCom.h"
#include "ZarvoFrame.h"

#include <chrono>
#include <optional>
#include <vector>

namespace zarvo {

using Clock = std::chrono::steady_clock;

// Milliseconds left until a deadline, never negative.
int remainingMs(Clock::time_point deadline);

// One open byte stream (a serial line, a pseudo-terminal or a TCP socket)
// with its frame decoder. The descriptor is non-blocking; every wait here is
// bounded by the caller's time.
class Channel
{
public:
    enum class ReadResult { Data, Nothing, Closed };

    Channel() = default;
    explicit Channel(int fd);
    ~Channel();
    Channel(Channel &&other) noexcept;
    Channel &operator=(Channel &&other) noexcept;
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void close();

    // Writes every byte before the deadline; false when the peer is gone or
    // the deadline passed (the stream is then out of step and the caller
    // should treat the link as broken).
    bool writeAll(const std::vector<std::uint8_t> &bytes, Clock::time_point deadline);
    bool writeFrame(const Frame &frame, Clock::time_point deadline);

    // Reads what is available now (no wait) into the decoder.
    ReadResult readAvailable();
    // Raw bytes read by readAvailable and not yet consumed as frames are in
    // the decoder; rawRead() is for the modem dialogue, which is plain text.
    ReadResult readRaw(std::vector<std::uint8_t> &out);
    std::optional<Frame> nextFrame();
    // Every byte read since the channel was opened.
    std::uint64_t bytesRead() const { return m_traffic.bytesRecebidos; }
    // Bytes and frames written and read since the channel was opened.
    const TrafegoZarvo &traffic() const { return m_traffic; }
    FrameDecoder &decoder() { return m_decoder; }

    // Waits until the descriptor is readable or the time is up.
    bool waitReadable(int timeoutMs) const;

private:
    int m_fd = -1;
    bool m_socket = false;
    TrafegoZarvo m_traffic;
    FrameDecoder m_decoder;
};

} // namespace zarvo
