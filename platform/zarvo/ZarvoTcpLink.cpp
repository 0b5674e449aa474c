/*
 * Couples the callback-driven server to callers that block: frames handled while the server is
 * pumped land in an inbox, and receive hands them over and empties it.
 */
#include "ZarvoTcpLink.h"

namespace zarvo {

TcpLink::TcpLink()
{
    m_server.setLinkMode(1);
    m_server.onFrame = [this](const Frame &frame) {
        // Bounded: a flood of frames from one terminal cannot grow it for ever.
        if (m_inbox.size() < 1024)
            m_inbox.push_back(frame);
    };
}

bool TcpLink::open(int port, std::string &error)
{
    return m_server.listen(port, error);
}

void TcpLink::close()
{
    m_server.close();
    m_inbox.clear();
}

bool TcpLink::isConnected(std::uint16_t terminal)
{
    m_server.pump(0);
    return m_server.isConnected(terminal);
}

bool TcpLink::sendFrame(const Frame &frame, Clock::time_point deadline)
{
    return m_server.send(frame, deadline);
}

void TcpLink::receive(int timeoutMs, std::vector<Frame> &out)
{
    // Frames left by an earlier pump, such as the one in isConnected, are delivered without
    // waiting.
    if (m_inbox.empty())
        m_server.pump(timeoutMs);
    out.insert(out.end(), m_inbox.begin(), m_inbox.end());
    m_inbox.clear();
}

} // namespace zarvo
