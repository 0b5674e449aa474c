#pragma once

#include "ZarvoBlockingLink.h"

#include <deque>
#include <string>

namespace zarvo {

// One serial line shared by the terminals on it (each frame names its
// terminal), optionally behind a Hayes modem. Until the modem reports a
// connection the line carries the modem's text dialogue and no frames.
class SerialLink : public BlockingTransport
{
public:
    ~SerialLink() override;

    int open(int port, int speed, bool modem);
    void close();
    bool isOpen() const { return m_channel.isOpen(); }

    BlockingLink &link() { return m_link; }
    const std::string &lastError() const { return m_error; }
    // What went over the line since it was opened (the modem's text included).
    const TrafegoZarvo &traffic() const { return m_channel.traffic(); }

    // Modem dialogue. modemString: 0 when the modem took the text (for a dial
    // command, as soon as it is written: the outcome comes from readModem).
    short modemString(const std::string &text);
    // The next Hayes numeric result code, -1 when none came within a short wait.
    short readModem();

    bool sendFrame(const Frame &frame, Clock::time_point deadline) override;
    void receive(int timeoutMs, std::vector<Frame> &out) override;
    int bytesPerSecond() const override { return m_bytesPerSecond; }
    bool reachable(std::uint16_t terminal) override;

private:
    void readModemText(int timeoutMs);
    void takeLine(const std::string &line);

    Channel m_channel;
    BlockingLink m_link { *this };
    bool m_modem = false;
    bool m_carrier = false;
    int m_bytesPerSecond = 960;
    std::string m_error;
    std::string m_modemText;
    std::deque<short> m_modemCodes;
};

// Hayes result code of one line of modem text (numeric or verbose form);
// -1 for an echo, an empty line or a text it does not know.
short hayesResultCode(const std::string &line);
bool hayesIsConnect(short code);

} // namespace zarvo
