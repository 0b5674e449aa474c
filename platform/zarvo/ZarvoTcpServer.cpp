#include "ZarvoTcpServer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zarvo {

namespace {

// A connection that has not named itself in this time is closed, so that
// stray connections cannot hold descriptors for ever.
constexpr auto kIdentTime = std::chrono::seconds(10);
constexpr std::size_t kMaxConnections = 512;

} // namespace

TcpServer::~TcpServer()
{
    close();
}

bool TcpServer::listen(int port, std::string &error)
{
    close();
    if (port < 0 || port > 65535) {
        error = "invalid TCP port " + std::to_string(port);
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::listen(fd, 64) != 0) {
        error = "port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_listenFd = fd;
    return true;
}

void TcpServer::close()
{
    std::vector<int> fds = connectionFds();
    for (int fd : fds)
        closeConnection(fd);
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
    m_port = 0;
}

std::vector<int> TcpServer::connectionFds() const
{
    std::vector<int> fds;
    for (const auto &[fd, conn] : m_connections)
        fds.push_back(fd);
    return fds;
}

void TcpServer::acceptPending()
{
    if (m_listenFd < 0)
        return;
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        if (m_connections.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        Connection conn;
        conn.channel = Channel(fd);
        conn.openedAt = Clock::now();
        m_connections.emplace(fd, std::move(conn));
    }
    dropSilentStrangers();
}

void TcpServer::dropSilentStrangers()
{
    std::vector<int> late;
    for (const auto &[fd, conn] : m_connections)
        if (conn.terminal < 0 && Clock::now() - conn.openedAt > kIdentTime)
            late.push_back(fd);
    for (int fd : late)
        closeConnection(fd);
}

void TcpServer::service(int fd)
{
    auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    const Channel::ReadResult result = it->second.channel.readAvailable();
    std::vector<Frame> frames;
    while (auto frame = it->second.channel.nextFrame())
        frames.push_back(std::move(*frame));
    for (const Frame &frame : frames) {
        it = m_connections.find(fd);
        if (it == m_connections.end())
            return;
        handleFrame(fd, it->second, frame);
    }
    if (result == Channel::ReadResult::Closed)
        closeConnection(fd);
}

void TcpServer::handleFrame(int fd, Connection &conn, const Frame &frame)
{
    if (frame.type == FrameType::Ident) {
        if (conn.terminal >= 0 && conn.terminal != frame.terminal)
            return; // a connection names one terminal for its life
        if (conn.terminal < 0) {
            const int old = fdOf(frame.terminal);
            if (old >= 0)
                closeConnection(old); // the terminal came back on a new connection
            conn.terminal = frame.terminal;
        }
        Frame ack { FrameType::Ack, frame.terminal, frame.command, 0, frame.sequence,
            { m_linkMode } };
        if (!conn.channel.writeFrame(ack, Clock::now() + std::chrono::seconds(2))) {
            closeConnection(fd);
            return;
        }
        if (onConnected)
            onConnected(frame.terminal);
        return;
    }
    if (conn.terminal < 0 || conn.terminal != frame.terminal)
        return;
    if (onFrame)
        onFrame(frame);
}

void TcpServer::closeConnection(int fd)
{
    auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    const int terminal = it->second.terminal;
    m_connections.erase(it); // closes the channel
    if (terminal >= 0 && onDisconnected)
        onDisconnected(static_cast<std::uint16_t>(terminal));
}

void TcpServer::pump(int timeoutMs)
{
    std::vector<pollfd> fds;
    if (m_listenFd >= 0)
        fds.push_back({ m_listenFd, POLLIN, 0 });
    for (const auto &[fd, conn] : m_connections)
        fds.push_back({ fd, POLLIN, 0 });
    if (fds.empty())
        return;
    int rc;
    do {
        rc = ::poll(fds.data(), fds.size(), timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0) {
        dropSilentStrangers();
        return;
    }
    for (const pollfd &p : fds) {
        if (p.revents == 0)
            continue;
        if (p.fd == m_listenFd)
            acceptPending();
        else
            service(p.fd);
    }
}

int TcpServer::fdOf(std::uint16_t terminal) const
{
    for (const auto &[fd, conn] : m_connections)
        if (conn.terminal == terminal)
            return fd;
    return -1;
}

bool TcpServer::isConnected(std::uint16_t terminal) const
{
    return fdOf(terminal) >= 0;
}

bool TcpServer::send(const Frame &frame, Clock::time_point deadline)
{
    const int fd = fdOf(frame.terminal);
    if (fd < 0)
        return false;
    if (m_connections.at(fd).channel.writeFrame(frame, deadline))
        return true;
    closeConnection(fd);
    return false;
}

void TcpServer::drop(std::uint16_t terminal)
{
    const int fd = fdOf(terminal);
    if (fd >= 0)
        closeConnection(fd);
}

} // namespace zarvo
