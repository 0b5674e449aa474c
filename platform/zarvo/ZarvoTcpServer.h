#pragma once

#include "ZarvoChannel.h"
#include "ZarvoCom.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zarvo {

// Who may name itself as a terminal: from its stored address only, unless the
// site switched the check off for it (a terminal behind changing addresses).
struct TerminalAdmission
{
    std::string address; // IPv4, dotted
    bool checkAddress = true;
};

// The monitor's side of the TCP links: terminals connect to the port the
// monitor listens on and name themselves with an identification frame. Until
// then a connection carries nothing else, and no more than a few frames' worth
// of bytes; once identified, a frame that names another terminal is dropped.
//
// With an admission list an identification is refused (the connection closed
// without an acknowledgement) for a number not on it, from an address other
// than the stored one, or for a terminal that is connected from another
// address; the live connection stays. When every terminal on the list has its
// address checked, a peer whose address is no terminal's is refused as soon as
// it connects. Without a list every number is taken from any address (the
// simulator's and the tools' links).
//
// The protocol carries no secret, so a host that shares a terminal's address
// could otherwise take its link: a new connection from a terminal's address
// replaces the live one only once the live one has closed or has been silent
// for the link time-out (the terminal restarted, its old connection lost).
// Each address may hold only a few connections that have not identified
// themselves, so that one host cannot take every slot.
class TcpServer
{
public:
    // Bytes a connection may send before it has identified itself.
    static constexpr std::uint64_t kMaxBytesBeforeIdent = 1024;
    // Connections one address may hold before they identify themselves:
    // room for the terminals behind one gateway connecting at once.
    static constexpr std::size_t kMaxStrangersPerAddress = 16;
    // How long a live terminal's connection must have been silent before a
    // new connection may take its place; the monitor's keep-alive and
    // polling make a live terminal speak far more often.
    static constexpr std::chrono::seconds kDefaultLinkTimeout { 30 };

    std::function<void(std::uint16_t terminal)> onConnected;
    std::function<void(const Frame &frame)> onFrame;
    std::function<void(std::uint16_t terminal)> onDisconnected;
    // A refusal, at most once a minute for each peer address; without a
    // handler it goes to standard error.
    std::function<void(const std::string &line)> onRefusal;

    void setAdmission(std::map<std::uint16_t, TerminalAdmission> terminals);
    // The list as the libraries' callers give it; numbers outside 0-65535
    // name no terminal and are left out.
    void setAdmission(const std::vector<TerminalAdmitido> &terminais);

    void setLinkTimeout(Clock::duration timeout) { m_linkTimeout = timeout; }
    // The clock of the server's waits (identification, link time-out, refusal
    // log); the steady clock unless a test drives it.
    void setClock(std::function<Clock::time_point()> clock) { m_clock = std::move(clock); }

    ~TcpServer();

    // Listens on every interface; port 0 takes a free port (see port()).
    bool listen(int port, std::string &error);
    void close();
    bool isListening() const { return m_listenFd >= 0; }
    int port() const { return m_port; }
    int listenFd() const { return m_listenFd; }
    std::vector<int> connectionFds() const;

    // What the acknowledgement of an identification tells the terminal:
    // 1 the monitor polls it, 2 it may push tickets.
    void setLinkMode(std::uint8_t mode) { m_linkMode = mode; }

    void acceptPending();
    void service(int fd);
    // Closes the connections that have not identified themselves within
    // their time; true while some that have not remain (their owner sweeps
    // again later, since a silent stranger wakes nothing).
    bool sweepStrangers();
    // Waits up to timeoutMs for anything on the listening socket or a
    // connection and services it (for the blocking libraries).
    void pump(int timeoutMs);

    bool isConnected(std::uint16_t terminal) const;
    // What went over every connection since the server was made, the closed
    // and refused ones included.
    TrafegoZarvo traffic() const;
    bool send(const Frame &frame, Clock::time_point deadline);
    void drop(std::uint16_t terminal);

private:
    struct Connection
    {
        Channel channel;
        int terminal = -1;
        Clock::time_point openedAt;
        Clock::time_point heardAt; // when it last sent anything
        std::string peer; // the peer's IPv4 address, dotted
    };
    Clock::time_point now() const { return m_clock ? m_clock() : Clock::now(); }
    // Why a new connection from this address is not taken at all; empty when
    // it is.
    std::string refusalAtAccept(const std::string &peer) const;
    // Whether the live connection has closed, as far as the socket knows
    // before it is serviced.
    bool hasClosed(int fd) const;
    void logRefusal(const std::string &peer, const std::string &why);
    void handleFrame(int fd, Connection &conn, const Frame &frame);
    // Why this identification may not stand; empty when it may.
    std::string refusalOf(std::uint16_t terminal, const Connection &conn) const;
    void refuse(int fd, const std::string &peer, const std::string &why);
    void closeConnection(int fd);
    void dropSilentStrangers();
    int fdOf(std::uint16_t terminal) const;

    int m_listenFd = -1;
    int m_port = 0;
    std::uint8_t m_linkMode = 1;
    std::map<int, Connection> m_connections;
    std::optional<std::map<std::uint16_t, TerminalAdmission>> m_admission;
    std::map<std::string, Clock::time_point> m_lastRefusalLog;
    Clock::duration m_linkTimeout = kDefaultLinkTimeout;
    std::function<Clock::time_point()> m_clock;
    TrafegoZarvo m_closedTraffic;
};

} // namespace zarvo
