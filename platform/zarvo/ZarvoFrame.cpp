#include "ZarvoFrame.h"

#include <algorithm>
#include <array>

namespace zarvo {

namespace {

std::array<std::uint32_t, 256> makeCrc32Table()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1U) ? (0xEDB88320U ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

void putHeader(std::vector<std::uint8_t> &out, const Frame &frame)
{
    const auto size = static_cast<std::uint32_t>(frame.payload.size());
    out.push_back(kSync0);
    out.push_back(kSync1);
    out.push_back(static_cast<std::uint8_t>(frame.type));
    out.push_back(static_cast<std::uint8_t>(frame.terminal >> 8));
    out.push_back(static_cast<std::uint8_t>(frame.terminal & 0xFF));
    out.push_back(frame.command);
    out.push_back(frame.packet);
    out.push_back(frame.sequence);
    out.push_back(static_cast<std::uint8_t>((size >> 16) & 0xFF));
    out.push_back(static_cast<std::uint8_t>((size >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(size & 0xFF));
    const std::uint16_t crc = crc16Ccitt(out.data(), 11);
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
}

} // namespace

bool isKnownFrameType(std::uint8_t type)
{
    return type >= static_cast<std::uint8_t>(FrameType::Command)
        && type <= static_cast<std::uint8_t>(FrameType::Ident);
}

const char *frameTypeName(FrameType type)
{
    switch (type) {
    case FrameType::Command:
        return "command";
    case FrameType::Request:
        return "request";
    case FrameType::Reply:
        return "reply";
    case FrameType::NoData:
        return "no-data";
    case FrameType::Ack:
        return "ack";
    case FrameType::Nak:
        return "nak";
    case FrameType::Ticket:
        return "ticket";
    case FrameType::TicketAnswer:
        return "ticket-answer";
    case FrameType::Response:
        return "response";
    case FrameType::Ident:
        return "ident";
    }
    return "unknown";
}

std::uint16_t crc16Ccitt(const std::uint8_t *data, std::size_t size)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint16_t>(data[i] << 8);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

std::uint32_t crc32(const std::uint8_t *data, std::size_t size)
{
    static const auto table = makeCrc32Table();
    std::uint32_t c = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

std::vector<std::uint8_t> encodeFrame(const Frame &frame)
{
    if (frame.payload.size() > kMaxPayload)
        return {};
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + frame.payload.size() + kTrailerSize);
    putHeader(out, frame);
    out.insert(out.end(), frame.payload.begin(), frame.payload.end());
    const std::uint32_t crc = crc32(out.data(), out.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((crc >> shift) & 0xFF));
    return out;
}

void FrameDecoder::feed(const std::uint8_t *data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return;
    m_buffer.insert(m_buffer.end(), data, data + size);
}

void FrameDecoder::reset()
{
    m_buffer.clear();
}

void FrameDecoder::dropFront(std::size_t count)
{
    count = std::min(count, m_buffer.size());
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(count));
    m_discarded += count;
}

std::optional<Frame> FrameDecoder::next()
{
    Frame frame;
    for (;;) {
        switch (scanOne(frame)) {
        case Scan::Complete:
            return frame;
        case Scan::NeedMore:
            return std::nullopt;
        case Scan::Dropped:
            break;
        }
    }
}

FrameDecoder::Scan FrameDecoder::scanOne(Frame &out)
{
    // Look for the sync pair; everything before it is garbage.
    std::size_t i = 0;
    while (i + 1 < m_buffer.size() && !(m_buffer[i] == kSync0 && m_buffer[i + 1] == kSync1))
        ++i;
    if (i > 0) {
        // Keep a last lone first sync byte: its partner may still come.
        dropFront(i);
        return Scan::Dropped;
    }
    if (m_buffer.size() < kHeaderSize)
        return Scan::NeedMore;

    std::array<std::uint8_t, kHeaderSize> header {};
    std::copy_n(m_buffer.begin(), kHeaderSize, header.begin());
    const auto headerCrc = static_cast<std::uint16_t>((header[11] << 8) | header[12]);
    const std::size_t size
        = (std::size_t(header[8]) << 16) | (std::size_t(header[9]) << 8) | header[10];
    if (crc16Ccitt(header.data(), 11) != headerCrc || !isKnownFrameType(header[2])
        || size > kMaxPayload) {
        ++m_rejected;
        dropFront(1);
        return Scan::Dropped;
    }
    const std::size_t total = kHeaderSize + size + kTrailerSize;
    if (m_buffer.size() < total)
        return Scan::NeedMore;

    std::vector<std::uint8_t> whole(
        m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(total));
    const std::uint32_t expected = (std::uint32_t(whole[total - 4]) << 24)
        | (std::uint32_t(whole[total - 3]) << 16) | (std::uint32_t(whole[total - 2]) << 8)
        | std::uint32_t(whole[total - 1]);
    if (crc32(whole.data(), total - kTrailerSize) != expected) {
        ++m_rejected;
        dropFront(1);
        return Scan::Dropped;
    }
    out.type = static_cast<FrameType>(header[2]);
    out.terminal = static_cast<std::uint16_t>((header[3] << 8) | header[4]);
    out.command = header[5];
    out.packet = header[6];
    out.sequence = header[7];
    out.payload.assign(whole.begin() + kHeaderSize, whole.end() - kTrailerSize);
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(total));
    return Scan::Complete;
}

} // namespace zarvo
