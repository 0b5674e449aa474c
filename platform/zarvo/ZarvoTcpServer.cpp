/*
 * Accepts terminals over TCP, decides which connection may speak for which terminal number, and
 * passes their frames to callbacks. pump polls the sockets and calls acceptPending for the
 * listener or service for a connection; service reads, decodes and hands each frame to
 * handleFrame. Connections sit in a map by descriptor, with terminal -1 until an Ident frame is
 * accepted, and leave it through closeConnection, which keeps the traffic total and calls
 * onDisconnected. Since a frame or a callback can remove entries, code that closes connections
 * works from copied descriptors and looks them up again.
 */
#include "ZarvoTcpServer.h"

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
// Also the size at which logRefusal starts to prune its table of addresses.
constexpr std::size_t kMaxConnections = 512;
constexpr auto kRefusalLogInterval = std::chrono::minutes(1);

// Empty when the peer is gone or is not IPv4. An empty address matches no stored one in the
// admission checks and is logged as "?".
std::string peerAddress(int fd)
{
    sockaddr_in addr {};
    socklen_t len = sizeof addr;
    char text[INET_ADDRSTRLEN] = {};
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0
        || addr.sin_family != AF_INET
        || ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text) == nullptr)
        return {};
    return text;
}

// An address as inet_ntop writes it ("010.0.0.3" is not taken: inet_pton
// refuses leading zeros); empty when it is no IPv4 address.
std::string canonicalAddress(const std::string &address)
{
    in_addr a {};
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_pton(AF_INET, address.c_str(), &a) != 1
        || ::inet_ntop(AF_INET, &a, text, sizeof text) == nullptr)
        return {};
    return text;
}

} // namespace

void TcpServer::setAdmission(std::map<std::uint16_t, TerminalAdmission> terminals)
{
    // Normalised once here, so that later checks can compare plain strings with what peerAddress
    // gives. A malformed address becomes empty, which refuses the terminal while its check is on.
    for (auto &[terminal, rule] : terminals)
        rule.address = canonicalAddress(rule.address);
    // An empty map is still a list and admits no terminal. Connections that have already
    // identified themselves are not checked again against the new list.
    m_admission = std::move(terminals);
}

void TcpServer::setAdmission(const std::vector<TerminalAdmitido> &terminais)
{
    std::map<std::uint16_t, TerminalAdmission> m;
    // When a number comes twice, the later entry replaces the earlier one.
    for (const TerminalAdmitido &t : terminais)
        if (t.numero >= 0 && t.numero <= 0xFFFF)
            m[static_cast<std::uint16_t>(t.numero)] = { t.endereco, t.verificarEndereco };
    setAdmission(std::move(m));
}

std::string TcpServer::refusalOf(std::uint16_t terminal, const Connection &conn) const
{
    if (m_admission) {
        const auto it = m_admission->find(terminal);
        if (it == m_admission->end())
            return "not a registered terminal";
        if (it->second.checkAddress
            && (it->second.address.empty() || it->second.address != conn.peer))
            return "its stored address is "
                + (it->second.address.empty() ? std::string("missing") : it->second.address);
    }
    // The asking connection still has terminal -1, so a match here is always another connection.
    const int live = fdOf(terminal);
    if (live < 0)
        return {};
    const Connection &liveConn = m_connections.at(live);
    // However long the live connection has been silent, another address cannot displace it; it has
    // to be closed first.
    if (liveConn.peer != conn.peer)
        return "already connected from " + liveConn.peer;
    // With the default 30 seconds, a live link heard 29 seconds ago keeps its place and one heard
    // 30 seconds ago loses it. A link whose closing has reached the socket gives way at once, so a
    // restarted terminal need not wait.
    if (now() - liveConn.heardAt < m_linkTimeout && !hasClosed(live))
        return "its connection from this address is alive";
    return {};
}

std::string TcpServer::refusalAtAccept(const std::string &peer) const
{
    if (m_admission) {
        // One terminal without an address check may call from anywhere, so the address alone can
        // refuse a peer only when every rule is checked.
        bool everyChecked = true;
        bool known = false;
        for (const auto &[terminal, rule] : *m_admission) {
            everyChecked = everyChecked && rule.checkAddress;
            known = known || (!rule.address.empty() && rule.address == peer);
        }
        if (everyChecked && !known)
            return "not the address of any terminal";
    }
    // Identified connections do not count, so many terminals can share a gateway address. With 16
    // strangers already held, the next connection from that address is refused.
    std::size_t strangers = 0;
    for (const auto &[fd, conn] : m_connections)
        if (conn.terminal < 0 && conn.peer == peer)
            ++strangers;
    if (strangers >= kMaxStrangersPerAddress)
        return std::to_string(strangers) + " of its connections have not identified themselves";
    return {};
}

// Peeks, so that a waiting byte stays for the channel to read. Zero bytes mean the peer has shut
// down its side; EAGAIN only means it is quiet. Unread data ahead of the shutdown still makes the
// connection count as open.
bool TcpServer::hasClosed(int fd) const
{
    std::uint8_t byte = 0;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void TcpServer::refuse(int fd, const std::string &peer, const std::string &why)
{
    // The peer's name may live in the connection about to be closed.
    const std::string who = peer;
    closeConnection(fd);
    logRefusal(who, why);
}

void TcpServer::logRefusal(const std::string &peer, const std::string &why)
{
    const auto now = this->now();
    const auto last = m_lastRefusalLog.find(peer);
    // The table is keyed by address alone, so a refusal for a different reason within the same
    // minute is left out too.
    if (last != m_lastRefusalLog.end() && now - last->second < kRefusalLogInterval)
        return;
    // Entries a full minute old no longer hold back a line, so dropping them changes no later
    // decision.
    if (m_lastRefusalLog.size() >= kMaxConnections)
        std::erase_if(m_lastRefusalLog,
            [now](const auto &entry) { return now - entry.second >= kRefusalLogInterval; });
    // Holds the time of the last line written, not of the last refusal, so a peer that keeps
    // trying still gives a line each minute.
    m_lastRefusalLog[peer] = now;
    const std::string line
        = "TCP connection from " + (peer.empty() ? "?" : peer) + " refused: " + why;
    if (onRefusal)
        onRefusal(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// Closing still calls onDisconnected for identified terminals, so whatever that handler uses must
// outlive the server.
TcpServer::~TcpServer()
{
    close();
}

bool TcpServer::listen(int port, std::string &error)
{
    // Listening again drops every present connection, even when the new port then turns out to be
    // invalid.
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
    // Lets a restarted monitor bind the port while connections of the previous run are still in
    // TIME_WAIT.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    // An installer may keep the terminals' port to the interface of their
    // own network segment; several stations on one host each take one.
    if (const char *local = std::getenv("PORTARIS_ZARVO_TCP_ADDRESS");
        local != nullptr && *local != '\0' && ::inet_pton(AF_INET, local, &addr.sin_addr) != 1) {
        error = std::string("PORTARIS_ZARVO_TCP_ADDRESS is no IPv4 address: ") + local;
        ::close(fd);
        return false;
    }
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::listen(fd, 64) != 0) {
        // The message is built before the descriptor is closed, since that call could change
        // errno.
        error = "port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Read back because with port 0 the system picks the number at bind.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_listenFd = fd;
    return true;
}

void TcpServer::close()
{
    // A copy, since closeConnection erases from the map being walked.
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
    // The listener does not block, so this takes all that is queued and ends when accept4 has no
    // more to give.
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        // Strangers past their time hold no slot against a newcomer.
        dropSilentStrangers();
        // Accepted and then closed rather than left queued: a waiting connection would keep the
        // listener readable and poll would return at once each time.
        if (m_connections.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        std::string peer = peerAddress(fd);
        if (const std::string why = refusalAtAccept(peer); !why.empty()) {
            ::close(fd);
            logRefusal(peer, why);
            continue;
        }
        // Frames are small and answered one by one, so they should not wait to be joined with
        // later data.
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        Connection conn;
        // The refusals above close the descriptor by hand; from here on it belongs to the channel.
        conn.channel = Channel(fd);
        conn.openedAt = now();
        conn.heardAt = conn.openedAt;
        conn.peer = std::move(peer);
        m_connections.emplace(fd, std::move(conn));
    }
    dropSilentStrangers();
}

void TcpServer::dropSilentStrangers()
{
    std::vector<int> late;
    // Exactly ten seconds is still in time. Identified connections are never dropped here, however
    // silent.
    for (const auto &[fd, conn] : m_connections)
        if (conn.terminal < 0 && now() - conn.openedAt > kIdentTime)
            late.push_back(fd);
    for (int fd : late)
        closeConnection(fd);
}

bool TcpServer::sweepStrangers()
{
    dropSilentStrangers();
    return std::any_of(m_connections.begin(), m_connections.end(),
        [](const auto &entry) { return entry.second.terminal < 0; });
}

void TcpServer::service(int fd)
{
    auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    const Channel::ReadResult result = it->second.channel.readAvailable();
    if (result == Channel::ReadResult::Data)
        it->second.heardAt = now();
    // A terminal names itself in its first frame and waits for the answer:
    // more than that from a stranger is refused before it is even decoded.
    if (it->second.terminal < 0 && it->second.channel.bytesRead() > kMaxBytesBeforeIdent) {
        refuse(fd, it->second.peer,
            "sent " + std::to_string(it->second.channel.bytesRead())
                + " bytes without identifying itself");
        return;
    }
    // All frames are taken out before the first is handled, because handling one may close the
    // connection and destroy its channel.
    std::vector<Frame> frames;
    while (auto frame = it->second.channel.nextFrame())
        frames.push_back(std::move(*frame));
    for (const Frame &frame : frames) {
        it = m_connections.find(fd);
        if (it == m_connections.end())
            return;
        handleFrame(fd, it->second, frame);
    }
    // Closed only after the loop, so that whole frames received before the peer closed are still
    // delivered.
    if (result == Channel::ReadResult::Closed)
        closeConnection(fd);
}

void TcpServer::handleFrame(int fd, Connection &conn, const Frame &frame)
{
    // A repeated Ident for the same number is acknowledged again and calls onConnected again, so
    // that handler must bear repetition.
    if (frame.type == FrameType::Ident) {
        if (conn.terminal >= 0 && conn.terminal != frame.terminal)
            return; // a connection names one terminal for its life
        if (conn.terminal < 0) {
            if (const std::string why = refusalOf(frame.terminal, conn); !why.empty()) {
                refuse(fd, conn.peer, "terminal " + std::to_string(frame.terminal) + ": " + why);
                return;
            }
            // The old link goes before the number is set on this one, so fdOf never finds two. The
            // handlers see onDisconnected first and onConnected after it.
            const int old = fdOf(frame.terminal);
            if (old >= 0)
                closeConnection(old); // the terminal came back: its old link is gone
            conn.terminal = frame.terminal;
        }
        Frame ack { FrameType::Ack, frame.terminal, frame.command, 0, frame.sequence,
            { m_linkMode } };
        // This is a real socket wait, so it uses the real clock and not one given to setClock. On
        // failure the number is already set, so onDisconnected can come without an onConnected
        // before it.
        if (!conn.channel.writeFrame(ack, Clock::now() + std::chrono::seconds(2))) {
            closeConnection(fd);
            return;
        }
        if (onConnected)
            onConnected(frame.terminal);
        return;
    }
    // The frame is dropped but the connection stays; a stranger is still bound by the byte limit
    // and the identification time.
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
    // Number and traffic are taken before the erase destroys them. The handler runs last, when the
    // entry is gone, so it may call the server again. A stranger's closing calls no handler.
    const int terminal = it->second.terminal;
    m_closedTraffic += it->second.channel.traffic();
    m_connections.erase(it); // closes the channel
    if (terminal >= 0 && onDisconnected)
        onDisconnected(static_cast<std::uint16_t>(terminal));
}

TrafegoZarvo TcpServer::traffic() const
{
    // closeConnection adds a connection's count as it removes it, so none is counted twice.
    TrafegoZarvo total = m_closedTraffic;
    for (const auto &[fd, conn] : m_connections)
        total += conn.channel.traffic();
    return total;
}

void TcpServer::pump(int timeoutMs)
{
    std::vector<pollfd> fds;
    if (m_listenFd >= 0)
        fds.push_back({ m_listenFd, POLLIN, 0 });
    for (const auto &[fd, conn] : m_connections)
        fds.push_back({ fd, POLLIN, 0 });
    // With nothing to watch this returns at once, without waiting out timeoutMs.
    if (fds.empty())
        return;
    int rc;
    do {
        rc = ::poll(fds.data(), fds.size(), timeoutMs);
    } while (rc < 0 && errno == EINTR);
    // A silent stranger causes no event, so a quiet wait has to look for late ones itself.
    if (rc <= 0) {
        dropSilentStrangers();
        return;
    }
    for (const pollfd &p : fds) {
        // Any event counts, not just POLLIN, so hang-ups and errors also reach service, where the
        // read reveals them. A connection closed earlier in this loop is no longer found there and
        // is skipped.
        if (p.revents == 0)
            continue;
        if (p.fd == m_listenFd)
            acceptPending();
        else
            service(p.fd);
    }
}

// At most one connection carries a given number, so the first match is the answer. Strangers hold
// -1, which no 16-bit number equals.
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
    // A failed write ends the link, and onDisconnected is called before false is returned. For a
    // terminal that is not connected, false comes without any callback.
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
