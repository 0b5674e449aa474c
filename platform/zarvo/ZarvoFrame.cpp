#include "ZarvoFrame.h"

#include <algorithm>
#include <array>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zarvo {

namespace {

constexpr std::uint32_t kCrc32Poly = 0xEDB88320U; // reflected

std::array<std::uint32_t, 256> makeCrc32Table()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1U) ? (kCrc32Poly ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

const std::array<std::uint32_t, 256> &crc32Table()
{
    static const auto table = makeCrc32Table();
    return table;
}

// CRC-16/CCITT two bytes a step. One byte: crc' = crc << 8 ^ one[crc >> 8 ^ b].
// Two: crc'' = two[crc >> 8 ^ b0] ^ one[crc & 0xFF ^ b1], two lookups that do
// not wait for each other (the header of every sync pair is checked, so this
// is on the decoder's path for crafted input).
struct Crc16Tables
{
    std::array<std::uint16_t, 256> one {}, two {};
    Crc16Tables()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            auto c = static_cast<std::uint16_t>(i << 8);
            for (int k = 0; k < 8; ++k)
                c = (c & 0x8000) ? static_cast<std::uint16_t>((c << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(c << 1);
            one[i] = c;
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            two[i] = static_cast<std::uint16_t>(((one[i] & 0xFF) << 8) ^ one[one[i] >> 8]);
    }
};

// b * x modulo the polynomial, in the reflected form (x^0 is the top bit).
constexpr std::uint32_t timesX(std::uint32_t b)
{
    return (b >> 1) ^ (kCrc32Poly & (0U - (b & 1U)));
}

// What the four low bits of p give when p is multiplied by x^4.
constexpr std::array<std::uint32_t, 16> kTimesX4 = [] {
    std::array<std::uint32_t, 16> t {};
    for (std::uint32_t v = 0; v < 16; ++v)
        t[v] = timesX(timesX(timesX(timesX(v))));
    return t;
}();

// a * b modulo the polynomial, as zlib combines checksums, four bits of a at
// a time: a's bits are as good as random, and a loop that branched on each
// one would cost more than the arithmetic.
std::uint32_t multiplyModPoly(std::uint32_t a, std::uint32_t b)
{
    // multiples[v]: b times the four-bit polynomial v (bit 3 is x^0).
    std::array<std::uint32_t, 16> multiples {};
    multiples[8] = b;
    multiples[4] = timesX(b);
    multiples[2] = timesX(multiples[4]);
    multiples[1] = timesX(multiples[2]);
    for (std::uint32_t v = 3; v < 16; ++v)
        if ((v & (v - 1)) != 0)
            multiples[v] = multiples[v & (v - 1)] ^ multiples[v & (0U - v)];
    // Horner from the highest powers, the low nibble of a (x^28..x^31), on.
    std::uint32_t product = multiples[a & 0xFU];
    for (int shift = 4; shift < 32; shift += 4)
        product = (product >> 4) ^ kTimesX4[product & 0xFU] ^ multiples[(a >> shift) & 0xFU];
    return product;
}

#if defined(__x86_64__)
// The same product by the processor's carry-less multiply, where it has one:
// the frame check runs once per candidate header, and input crafted to hold
// a valid header every few bytes made the portable product the decoder's
// largest cost. Reflected operands give the reflected 63-bit product one bit
// low; its high half is the product's x^0..x^31, its low half the
// x^32..x^63 that four zero bytes through the register reduce.
__attribute__((target("pclmul,sse2"))) std::uint32_t multiplyModPolyClmul(
    std::uint32_t a, std::uint32_t b)
{
    const __m128i product = _mm_clmulepi64_si128(
        _mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)), 0);
    const std::uint64_t wide = static_cast<std::uint64_t>(_mm_cvtsi128_si64(product)) << 1;
    std::uint32_t low = static_cast<std::uint32_t>(wide);
    const auto &table = crc32Table();
    for (int k = 0; k < 4; ++k)
        low = table[low & 0xFF] ^ (low >> 8);
    return static_cast<std::uint32_t>(wide >> 32) ^ low;
}
#endif

using Multiply = std::uint32_t (*)(std::uint32_t, std::uint32_t);

Multiply fastestMultiply()
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("pclmul"))
        return multiplyModPolyClmul;
#endif
    return multiplyModPoly;
}

// x^(8n) modulo the polynomial for every n a frame can span: what a checksum
// is multiplied by to move it n bytes on. One zero byte through the register
// multiplies by x^8.
const std::vector<std::uint32_t> &byteShifts()
{
    static const std::vector<std::uint32_t> shifts = [] {
        std::vector<std::uint32_t> v(kMaxFrameSize + 1);
        std::uint32_t x = 1U << 31;
        for (std::uint32_t &s : v) {
            s = x;
            x = crc32Table()[x & 0xFF] ^ (x >> 8);
        }
        return v;
    }();
    return shifts;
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
    static const Crc16Tables tables;
    std::uint16_t crc = 0xFFFF;
    std::size_t i = 0;
    for (; i + 1 < size; i += 2)
        crc = tables.two[((crc >> 8) ^ data[i]) & 0xFF]
            ^ tables.one[((crc & 0xFF) ^ data[i + 1]) & 0xFF];
    if (i < size)
        crc = static_cast<std::uint16_t>((crc << 8) ^ tables.one[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

std::uint32_t crc32(const std::uint8_t *data, std::size_t size)
{
    const auto &table = crc32Table();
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
    if (m_start > 0 && m_start >= bufferedBytes()) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_prefixCrc.erase(
            m_prefixCrc.begin(), m_prefixCrc.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), data, data + size);
    const auto &table = crc32Table();
    std::uint32_t crc = ~m_prefixCrc.back();
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
        m_prefixCrc.push_back(~crc);
    }
}

void FrameDecoder::reset()
{
    m_buffer.clear();
    m_prefixCrc.assign(1, 0);
    m_start = 0;
}

void FrameDecoder::dropFront(std::size_t count)
{
    count = std::min(count, bufferedBytes());
    m_start += count;
    m_discarded += count;
}

// crc(A B) = crc(A) * x^(8|B|) + crc(B), so the checksum of the bytes between
// two prefixes comes from the two prefix checksums.
std::uint32_t FrameDecoder::crcOf(std::size_t from, std::size_t to) const
{
    static const Multiply multiply = fastestMultiply();
    return m_prefixCrc[m_start + to]
        ^ multiply(byteShifts()[to - from], m_prefixCrc[m_start + from]);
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
    const std::uint8_t *buffer = m_buffer.data() + m_start;
    const std::size_t buffered = bufferedBytes();
    // Candidates that fail are passed over here rather than one call each:
    // input crafted to put a sync pair every few bytes must not cost a round
    // of the caller's loop per candidate.
    std::size_t i = 0;
    for (;; ++i) {
        // Look for the sync pair; everything before it is garbage.
        while (i + 1 < buffered && !(buffer[i] == kSync0 && buffer[i + 1] == kSync1))
            ++i;
        if (i + 1 >= buffered || buffered - i < kHeaderSize) {
            // Keep a last lone first sync byte, or a header's beginning:
            // the rest may still come.
            if (i == 0)
                return Scan::NeedMore;
            dropFront(i);
            return Scan::Dropped;
        }
        const std::uint8_t *header = buffer + i;
        const auto headerCrc = static_cast<std::uint16_t>((header[11] << 8) | header[12]);
        const std::size_t size
            = (std::size_t(header[8]) << 16) | (std::size_t(header[9]) << 8) | header[10];
        if (!isKnownFrameType(header[2]) || size > kMaxPayload
            || crc16Ccitt(header, 11) != headerCrc) {
            ++m_rejected;
            continue;
        }
        const std::size_t total = kHeaderSize + size + kTrailerSize;
        if (buffered - i < total) {
            if (i == 0)
                return Scan::NeedMore;
            dropFront(i);
            return Scan::Dropped;
        }
        const std::uint8_t *end = header + total;
        const std::uint32_t expected = (std::uint32_t(end[-4]) << 24)
            | (std::uint32_t(end[-3]) << 16) | (std::uint32_t(end[-2]) << 8)
            | std::uint32_t(end[-1]);
        if (crcOf(i, i + total - kTrailerSize) != expected) {
            ++m_rejected;
            continue;
        }
        dropFront(i);
        out.type = static_cast<FrameType>(header[2]);
        out.terminal = static_cast<std::uint16_t>((header[3] << 8) | header[4]);
        out.command = header[5];
        out.packet = header[6];
        out.sequence = header[7];
        out.payload.assign(header + kHeaderSize, header + kHeaderSize + size);
        m_start += total;
        return Scan::Complete;
    }
}

} // namespace zarvo
