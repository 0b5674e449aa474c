/*
 * Moves bytes between a non-blocking descriptor and the frame decoder. Incoming bytes pass through
 * readRaw into the decoder, and nextFrame takes them out one frame at a time, so a caller waits,
 * reads, then calls nextFrame until it gives nothing. The channel owns its descriptor, and -1
 * marks it as closed.
 */
#include "ZarvoChannel.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo {

int remainingMs(Clock::time_point deadline)
{
    // The cast cuts off fractions: 0.9 ms left gives 0, which writeAll takes as time up.
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

Channel::Channel(int fd)
    : m_fd(fd)
{
    struct stat st
    {
    };
    // Looked up once, because writeAll needs send() for MSG_NOSIGNAL and send() works only on
    // sockets.
    m_socket = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

Channel::~Channel()
{
    close();
}

Channel::Channel(Channel &&other) noexcept
    : m_fd(other.m_fd)
    , m_socket(other.m_socket)
    , m_traffic(other.m_traffic)
    , m_decoder(std::move(other.m_decoder))
{
    // The source must give up the descriptor, or its destructor would close the one now held here.
    other.m_fd = -1;
}

Channel &Channel::operator=(Channel &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_socket = other.m_socket;
        m_traffic = other.m_traffic;
        m_decoder = std::move(other.m_decoder);
        other.m_fd = -1;
    }
    return *this;
}

void Channel::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Drops a half-received frame with the stream it came from; whole frames not yet taken are
    // lost too.
    m_decoder.reset();
}

bool Channel::writeAll(const std::vector<std::uint8_t> &bytes, Clock::time_point deadline)
{
    if (m_fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A peer that went away must not kill the program with SIGPIPE.
        const ssize_t n = m_socket
            ? ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
            : ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            m_traffic.bytesEnviados += static_cast<std::uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        // No room for output at the moment: wait for some, then go on from the bytes already done.
        pollfd p { m_fd, POLLOUT, 0 };
        const int left = remainingMs(deadline);
        if (left == 0 || ::poll(&p, 1, left) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return true;
}

bool Channel::writeFrame(const Frame &frame, Clock::time_point deadline)
{
    const auto bytes = encodeFrame(frame);
    if (bytes.empty() || !writeAll(bytes, deadline))
        return false;
    ++m_traffic.quadrosEnviados;
    return true;
}

std::optional<Frame> Channel::nextFrame()
{
    std::optional<Frame> frame = m_decoder.next();
    if (frame)
        ++m_traffic.quadrosRecebidos;
    return frame;
}

Channel::ReadResult Channel::readRaw(std::vector<std::uint8_t> &out)
{
    if (m_fd < 0)
        return ReadResult::Closed;
    std::uint8_t chunk[4096];
    // Once bytes have arrived the result stays Data even if the stream then ends; the next call
    // reports Closed.
    ReadResult result = ReadResult::Nothing;
    // Reads until the kernel has no more, which needs the non-blocking descriptor: with 5000 bytes
    // waiting, reads of 4096 and 904, then EAGAIN ends the loop.
    for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            out.insert(out.end(), chunk, chunk + n);
            m_traffic.bytesRecebidos += static_cast<std::uint64_t>(n);
            result = ReadResult::Data;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return result;
        // End of stream; a pseudo-terminal whose other side is closed reports EIO.
        return result == ReadResult::Data ? result : ReadResult::Closed;
    }
}

Channel::ReadResult Channel::readAvailable()
{
    std::vector<std::uint8_t> bytes;
    const ReadResult result = readRaw(bytes);
    m_decoder.feed(bytes.data(), bytes.size());
    return result;
}

bool Channel::waitReadable(int timeoutMs) const
{
    if (m_fd < 0)
        return false;
    pollfd p { m_fd, POLLIN, 0 };
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    // Also true for a hang-up or error, which the next read then reports.
    return rc > 0;
}

} // namespace zarvo
