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
// address; the live connection stays. A terminal that comes back from its own
// address replaces its old connection (it restarted). Without a list every
// number is taken from any address (the simulator's and the tools' links).
class TcpServer
{
public:
    // Bytes a connection may send before it has identified itself.
    static constexpr std::uint64_t kMaxBytesBeforeIdent = 1024;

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
        std::string peer; // the peer's IPv4 address, dotted
    };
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
    TrafegoZarvo m_closedTraffic;
};

} // namespace zarvo
