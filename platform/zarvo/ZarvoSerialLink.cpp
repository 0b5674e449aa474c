/*
 * Carries frames over one serial line, directly or behind a Hayes modem. m_carrier decides what
 * the line's bytes are: while it is false, modemString and readModem talk text with the modem, and
 * sendFrame refuses. readModemText gathers that text into lines, queues their result codes and, on
 * a connect result, sets m_carrier and passes the remaining bytes to the frame decoder. A line
 * without a modem has m_carrier set from the moment it opens.
 */
#include "ZarvoSerialLink.h"

#include "ZarvoSerialLine.h"
#include "ZarvoStatus.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace zarvo {

namespace {

constexpr int kModemReadWaitMs = 50;
constexpr int kModemCommandWaitMs = 3000;

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string trim(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

short hayesResultCode(const std::string &raw)
{
    const std::string line = upper(trim(raw));
    if (line.empty() || line.rfind("AT", 0) == 0)
        return -1;
    // At most three digits are converted, which keeps the value within a short: "12" gives 12,
    // "0012" gives -1.
    if (std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isdigit(c); }))
        return line.size() <= 3 ? static_cast<short>(std::stoi(line)) : -1;
    static const std::pair<const char *, short> verbose[] = { { "OK", 0 }, { "RING", 2 },
        { "NO CARRIER", 3 }, { "ERROR", 4 }, { "NO DIALTONE", 6 }, { "NO DIAL TONE", 6 },
        { "BUSY", 7 }, { "NO ANSWER", 8 }, { "CONNECT 1200", 5 }, { "CONNECT 2400", 10 },
        { "CONNECT 4800", 11 }, { "CONNECT 9600", 12 }, { "CONNECT", 1 } };
    // The bare CONNECT comes last because it also matches as a prefix: "CONNECT 2400" gives 10
    // from its own entry, while "CONNECT 19200" has none and gives 1.
    for (const auto &[text, code] : verbose)
        if (line == text || (code == 1 && line.rfind("CONNECT", 0) == 0))
            return code;
    return -1;
}

bool hayesIsConnect(short code)
{
    return code == 1 || code == 5 || (code >= 9 && code <= 19);
}

SerialLink::~SerialLink()
{
    close();
}

int SerialLink::open(int port, int speed, bool modem)
{
    close();
    const std::string path = serialPortPath(port);
    if (path.empty()) {
        m_error = "invalid serial port number " + std::to_string(port);
        return 0;
    }
    const int fd = openSerialLine(path, speed, m_error);
    if (fd < 0)
        return 0;
    m_channel = Channel(fd);
    m_modem = modem;
    m_carrier = !modem;
    m_bytesPerSecond = serialBytesPerSecond(speed);
    return 1;
}

void SerialLink::close()
{
    m_channel.close();
    m_carrier = false;
    m_modemText.clear();
    m_modemCodes.clear();
}

bool SerialLink::reachable(std::uint16_t)
{
    // The terminal number does not matter: the terminals share the line, so they are reachable
    // together or not at all.
    return m_channel.isOpen() && m_carrier;
}

bool SerialLink::sendFrame(const Frame &frame, Clock::time_point deadline)
{
    return m_carrier && m_channel.writeFrame(frame, deadline);
}

void SerialLink::receive(int timeoutMs, std::vector<Frame> &out)
{
    // Frames already decoded are handed over without waiting. Otherwise there is one wait and one
    // read, so out may still be empty on return if only part of a frame came.
    while (auto frame = m_channel.nextFrame())
        out.push_back(std::move(*frame));
    if (!out.empty() || !m_channel.isOpen())
        return;
    if (m_channel.waitReadable(timeoutMs))
        m_channel.readAvailable();
    while (auto frame = m_channel.nextFrame())
        out.push_back(std::move(*frame));
}

void SerialLink::takeLine(const std::string &line)
{
    // Echoes, unknown texts and the empty lines between '\r' and '\n' give -1 and are skipped:
    // "\r\nOK\r\n" queues a single 0.
    const short code = hayesResultCode(line);
    if (code >= 0)
        m_modemCodes.push_back(code);
}

void SerialLink::readModemText(int timeoutMs)
{
    if (!m_channel.waitReadable(timeoutMs))
        return;
    std::vector<std::uint8_t> bytes;
    m_channel.readRaw(bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c != '\r' && c != '\n') {
            // A line may arrive over several reads, so its start stays in m_modemText between
            // calls; past 256 characters the rest is dropped.
            if (m_modemText.size() < 256)
                m_modemText.push_back(c);
            continue;
        }
        takeLine(m_modemText);
        m_modemText.clear();
        if (!m_modemCodes.empty() && hayesIsConnect(m_modemCodes.back())) {
            // From here on the line carries frames; what followed the result is the first of them.
            m_carrier = true;
            // If '\r' ended the result line, its '\n' goes along too; the decoder drops it while
            // looking for a sync pair.
            m_channel.decoder().feed(bytes.data() + i + 1, bytes.size() - i - 1);
            return;
        }
    }
}

short SerialLink::modemString(const std::string &text)
{
    if (!m_channel.isOpen() || !m_modem)
        return -1;
    // An empty initialisation string still checks that the modem is there.
    const std::string command = trim(text).empty() ? std::string("AT") : text;
    // Results left from earlier are dropped, so that the code returned below answers this command.
    m_modemCodes.clear();
    std::vector<std::uint8_t> bytes(command.begin(), command.end());
    bytes.push_back('\r');
    if (!m_channel.writeAll(bytes, Clock::now() + std::chrono::milliseconds(kModemCommandWaitMs)))
        return -1;
    // A dial command in either letter case, such as "atdt123", returns here; its result is left
    // for readModem.
    if (upper(trim(command)).rfind("ATD", 0) == 0)
        return 0;
    // The wait for the answer has its own 3000 ms, counted after the write.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kModemCommandWaitMs);
    while (m_modemCodes.empty() && remainingMs(deadline) > 0)
        readModemText(remainingMs(deadline));
    if (m_modemCodes.empty())
        return -1;
    const short code = m_modemCodes.front();
    m_modemCodes.pop_front();
    return code;
}

short SerialLink::readModem()
{
    if (!m_channel.isOpen() || !m_modem)
        return -1;
    // With the carrier up the line holds frames, so nothing is read as text; codes already queued,
    // the connect result among them, are still given out.
    if (m_modemCodes.empty() && !m_carrier)
        readModemText(kModemReadWaitMs);
    if (m_modemCodes.empty())
        return -1;
    const short code = m_modemCodes.front();
    m_modemCodes.pop_front();
    return code;
}

} // namespace zarvo
