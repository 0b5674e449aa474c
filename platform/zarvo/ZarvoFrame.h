#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The frame format every Zarvo link speaks (serial lines, modems, TCP).
// FrameFormat.md beside this file describes it byte by byte. This code uses
// only the standard library, so that the fuzz target can build it alone.
namespace zarvo {

enum class FrameType : std::uint8_t {
    Command = 0x01, // monitor -> terminal: command code with its payload
    Request = 0x02, // monitor -> terminal: asks for a reply of a code and length
    Reply = 0x03, // terminal -> monitor: the reply asked for
    NoData = 0x04, // terminal -> monitor: nothing to give for that request
    Ack = 0x05, // either way: the frame of that sequence was accepted
    Nak = 0x06, // either way: the frame of that sequence was refused
    Ticket = 0x07, // terminal -> monitor: unsolicited record (event link)
    TicketAnswer = 0x08, // monitor -> terminal: acknowledgement of a ticket (1 byte)
    Response = 0x09, // monitor -> terminal: one-byte answer
    Ident = 0x0A, // terminal -> monitor on TCP: who is calling
};

bool isKnownFrameType(std::uint8_t type);
const char *frameTypeName(FrameType type);

constexpr std::uint8_t kSync0 = 0x5A;
constexpr std::uint8_t kSync1 = 0xA5;
constexpr std::size_t kHeaderSize = 13;
constexpr std::size_t kTrailerSize = 4;
// The largest payload any caller may hand over: an extended offline list
// sent as one command (131,072 bytes).
constexpr std::size_t kMaxPayload = 131072;
constexpr std::size_t kMaxFrameSize = kHeaderSize + kMaxPayload + kTrailerSize;

struct Frame
{
    FrameType type = FrameType::Command;
    std::uint16_t terminal = 0;
    std::uint8_t command = 0;
    std::uint8_t packet = 0;
    std::uint8_t sequence = 0;
    std::vector<std::uint8_t> payload;

    bool operator==(const Frame &) const = default;
};

// Encodes a frame; an empty result means the payload is larger than
// kMaxPayload and nothing may be sent.
std::vector<std::uint8_t> encodeFrame(const Frame &frame);

std::uint16_t crc16Ccitt(const std::uint8_t *data, std::size_t size);
std::uint32_t crc32(const std::uint8_t *data, std::size_t size);

// Byte-stream decoder. It never trusts a length, a type or a checksum it has
// not verified: a bad header or body makes it drop one byte and look for the
// next sync pair. Its buffer never grows past one largest frame plus the bytes
// of one feed.
//
// The work per received byte is bounded whatever the bytes are: the CRC-32 of
// every prefix of the buffer is kept as the bytes arrive, so a body is checked
// from two of them in constant time instead of being read again. Crafted
// headers that each claim the largest body and fail cost no more than noise.
class FrameDecoder
{
public:
    void feed(const std::uint8_t *data, std::size_t size);
    // The next complete, verified frame, if any.
    std::optional<Frame> next();
    void reset();

    std::size_t bufferedBytes() const { return m_buffer.size() - m_start; }
    std::uint64_t discardedBytes() const { return m_discarded; }
    std::uint64_t rejectedFrames() const { return m_rejected; }

private:
    enum class Scan { NeedMore, Dropped, Complete };
    Scan scanOne(Frame &out);
    void dropFront(std::size_t count);
    // CRC-32 of the buffered bytes [from, to).
    std::uint32_t crcOf(std::size_t from, std::size_t to) const;

    // The bytes not yet taken are m_buffer[m_start...]; what lies before
    // m_start is given back once it outweighs them.
    std::vector<std::uint8_t> m_buffer;
    // m_prefixCrc[i]: CRC-32 of every byte fed since the last compaction up
    // to buffer position i; one entry more than the buffer.
    std::vector<std::uint32_t> m_prefixCrc { 0 };
    std::size_t m_start = 0;
    std::uint64_t m_discarded = 0;
    std::uint64_t m_rejected = 0;
};

} // namespace zarvo
