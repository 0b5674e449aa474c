#pragma once

#include "ZarvoChannel.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zarvo {

// The monitor's side of the TCP links: terminals connect to the port the
// monitor listens on and name themselves with an identification frame. Until
// then a connection carries nothing else; once identified, a frame that names
// another terminal is dropped.
class TcpServer
{
public:
    std::function<void(std::uint16_t terminal)> onConnected;
    std::function<void(const Frame &frame)> onFrame;
    std::function<void(std::uint16_t terminal)> onDisconnected;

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
    bool send(const Frame &frame, Clock::time_point deadline);
    void drop(std::uint16_t terminal);

private:
    struct Connection
    {
        Channel channel;
        int terminal = -1;
        Clock::time_point openedAt;
    };
    void handleFrame(int fd, Connection &conn, const Frame &frame);
    void closeConnection(int fd);
    void dropSilentStrangers();
    int fdOf(std::uint16_t terminal) const;

    int m_listenFd = -1;
    int m_port = 0;
    std::uint8_t m_linkMode = 1;
    std::map<int, Connection> m_connections;
};

} // namespace zarvo
