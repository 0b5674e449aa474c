#pragma once

#include "ZarvoBlockingLink.h"
#include "ZarvoTcpServer.h"

namespace zarvo {

// The blocking TCP link: a listening server plus the blocking exchanges.
// Used by libZarvoTcp.so and by the COM library's blocking class.
class TcpLink : public BlockingTransport
{
public:
    TcpLink();

    bool open(int port, std::string &error);
    void close();
    bool isOpen() const { return m_server.isListening(); }
    int port() const { return m_server.port(); }
    bool isConnected(std::uint16_t terminal);

    BlockingLink &link() { return m_link; }

    bool sendFrame(const Frame &frame, Clock::time_point deadline) override;
    void receive(int timeoutMs, std::vector<Frame> &out) override;
    int bytesPerSecond() const override { return 0; }
    bool reachable(std::uint16_t terminal) override { return isConnected(terminal); }
    TcpServer &server() { return m_server; }

private:
    TcpServer m_server;
    BlockingLink m_link { *this };
    std::vector<Frame> m_inbox;
};

} // namespace zarvo
