/*
 * Checks the frame codec by turning generated frames into bytes with encodeFrame and reading them
 * back through FrameDecoder. The decoder keeps unfinished input between calls, so bytes go in
 * through feed in pieces of any size and next is then called until it yields nothing. The tests
 * vary where the stream is cut, what noise surrounds the frames and which bytes are damaged. They
 * compare the frames that come out and, in some cases, the decoder's counts of rejected, discarded
 * and buffered bytes.
 */
#include <ZarvoFrame.h>

#include <gtest/gtest.h>

#include <random>

using namespace zarvo;

namespace {

// A chunk of 0 feeds everything at once. It is replaced by the input size, or by 1 for empty
// input, because the loop steps by chunk and a step of 0 would never end.
std::vector<Frame> decodeAll(const std::vector<std::uint8_t> &bytes, std::size_t chunk = 0)
{
    FrameDecoder d;
    std::vector<Frame> out;
    if (chunk == 0)
        chunk = bytes.size() ? bytes.size() : 1;
    for (std::size_t i = 0; i < bytes.size(); i += chunk) {
        d.feed(bytes.data() + i, std::min(chunk, bytes.size() - i));
        // One feed can complete several frames, so the decoder is drained before more bytes go in.
        // A frame still unfinished at the end is lost with the local decoder.
        while (auto f = d.next())
            out.push_back(*f);
    }
    return out;
}

// The payload follows from size and seed alone: seed 7 gives 7, 38, 69 and so on, modulo 256. The
// other fields are fixed, so two empty samples of the same type compare equal whatever their
// seeds.
Frame sample(FrameType type, std::size_t size, std::uint8_t seed = 7)
{
    Frame f { type, 253, 136, 1, 42, std::vector<std::uint8_t>(size) };
    for (std::size_t i = 0; i < size; ++i)
        f.payload[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return f;
}

struct RoundTrip
{
    // Becomes the suffix of the generated test's name, so it must be unique in the list and hold
    // only characters GoogleTest accepts there.
    const char *name;
    FrameType type;
    std::size_t size;
};

class FrameRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

TEST_P(FrameRoundTrip, DecodesWhatWasEncoded)
{
    const Frame f = sample(GetParam().type, GetParam().size);
    const auto bytes = encodeFrame(f);
    ASSERT_EQ(bytes.size(), kHeaderSize + GetParam().size + kTrailerSize);
    // Whole, byte by byte, and in pieces of 977, which cut the long frames at places unrelated to
    // their layout.
    for (std::size_t chunk : { std::size_t(0), std::size_t(1), std::size_t(977) }) {
        const auto frames = decodeAll(bytes, chunk);
        ASSERT_EQ(frames.size(), 1u) << "chunk " << chunk;
        EXPECT_EQ(frames[0], f);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameRoundTrip,
    ::testing::Values(RoundTrip { "EmptyCommand", FrameType::Command, 0 },
        RoundTrip { "OneByteReply", FrameType::Reply, 1 },
        RoundTrip { "ConfigurationBlock", FrameType::Command, 50 },
        RoundTrip { "ListPacket", FrameType::Command, 65536 },
        RoundTrip { "WholeExtendedList", FrameType::Command, 131072 },
        RoundTrip { "Ticket", FrameType::Ticket, 24 }, RoundTrip { "Ident", FrameType::Ident, 0 }),
    [](const ::testing::TestParamInfo<RoundTrip> &p) { return std::string(p.param.name); });

// An empty vector is how encodeFrame reports failure. The limit is inclusive: a later test encodes
// a payload of exactly kMaxPayload.
TEST(FrameCodec, RefusesToEncodeAPayloadBeyondTheLargestList)
{
    EXPECT_TRUE(encodeFrame(sample(FrameType::Command, kMaxPayload + 1)).empty());
}

TEST(FrameCodec, LengthFieldCarriesMoreThanSixteenBits)
{
    // 131072 is 0x020000, so the three length bytes, highest first, are 02 00 00.
    const auto bytes = encodeFrame(sample(FrameType::Command, 131072));
    EXPECT_EQ(bytes[8], 0x02);
    EXPECT_EQ(bytes[9], 0x00);
    EXPECT_EQ(bytes[10], 0x00);
}

TEST(FrameDecoder, SkipsGarbageAndKeepsTheFramesAroundIt)
{
    const Frame a = sample(FrameType::Command, 5, 1), b = sample(FrameType::Reply, 16, 2);
    // A lone first sync byte, then a full pair with no header behind it. The false header runs on
    // into the first bytes of frame a, so the decoder has to search again inside what it rejected
    // or it would lose a.
    std::vector<std::uint8_t> stream = { 0x00, kSync0, 0x13, kSync0, kSync1, 0xFF };
    const auto ea = encodeFrame(a), eb = encodeFrame(b);
    stream.insert(stream.end(), ea.begin(), ea.end());
    stream.insert(stream.end(), { kSync1, kSync0, 0x77 });
    stream.insert(stream.end(), eb.begin(), eb.end());
    const auto frames = decodeAll(stream, 3);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], a);
    EXPECT_EQ(frames[1], b);
}

TEST(FrameDecoder, DropsAFrameWithAnyByteChangedAndFindsTheNext)
{
    const Frame a = sample(FrameType::Reply, 22, 3), b = sample(FrameType::Ack, 0, 4);
    const auto ea = encodeFrame(a), eb = encodeFrame(b);
    // Every position of the first frame: header, length, payload and checksum.
    for (std::size_t i = 0; i < ea.size(); ++i) {
        auto broken = ea;
        // XOR with a nonzero value changes the byte whatever it was. In the low length byte, 22
        // becomes 76; unless the header checksum refuses that, the decoder would wait for a longer
        // body and hold back b.
        broken[i] ^= 0x5A;
        broken.insert(broken.end(), eb.begin(), eb.end());
        const auto frames = decodeAll(broken);
        ASSERT_FALSE(frames.empty()) << "byte " << i;
        EXPECT_NE(frames.front(), a) << "byte " << i;
        EXPECT_EQ(frames.back(), b) << "byte " << i;
    }
}

TEST(FrameDecoder, WaitsForATruncatedFrameWithoutInventingOne)
{
    const auto bytes = encodeFrame(sample(FrameType::Command, 300));
    // The cuts fall inside the sync pair, one byte before the header checksum ends, just after it,
    // inside the payload, and one byte before the end of the frame.
    for (std::size_t cut :
        { std::size_t(1), std::size_t(12), std::size_t(13), std::size_t(200), bytes.size() - 1 }) {
        FrameDecoder d;
        d.feed(bytes.data(), cut);
        EXPECT_FALSE(d.next()) << "cut " << cut;
        d.feed(bytes.data() + cut, bytes.size() - cut);
        EXPECT_TRUE(d.next()) << "cut " << cut;
    }
}

TEST(FrameDecoder, AHeaderClaimingTooLongAPayloadIsRejectedAtOnce)
{
    auto bytes = encodeFrame(sample(FrameType::Command, 4));
    bytes[8] = 0x7F; // length far beyond the largest list, with a header checksum to match
    // The checksum covers bytes 0 to 10, length included, and is stored high byte first. Without
    // recomputing it the header would fail on its checksum and the length limit would go untested.
    const std::uint16_t crc = crc16Ccitt(bytes.data(), 11);
    bytes[11] = static_cast<std::uint8_t>(crc >> 8);
    bytes[12] = static_cast<std::uint8_t>(crc & 0xFF);
    FrameDecoder d;
    d.feed(bytes.data(), bytes.size());
    EXPECT_FALSE(d.next());
    EXPECT_GE(d.rejectedFrames(), 1u);
    EXPECT_LT(d.bufferedBytes(), bytes.size()); // nothing held back waiting for the claimed body
}

// Headers with a valid checksum that claim the largest body, back to back,
// with real frames among them: the body of each claimed frame is checked
// from the checksums kept as the bytes arrived, at every offset and across
// the buffer's compactions, and the real frames still come out whole.
TEST(FrameDecoder, RealFramesAmongCraftedLargestHeadersComeThrough)
{
    const auto inteiro = encodeFrame(sample(FrameType::Reply, kMaxPayload));
    // The header is cut from a real frame of the largest size, so its checksum is valid and only
    // the body it announces is missing.
    const std::vector<std::uint8_t> forjado(inteiro.begin(), inteiro.begin() + kHeaderSize);
    const Frame a = sample(FrameType::Reply, 300, 1), b = sample(FrameType::Ticket, 24, 2),
                c = sample(FrameType::Command, 65536, 3);
    std::vector<std::uint8_t> bytes;
    const auto acrescenta = [&bytes](const std::vector<std::uint8_t> &v, std::size_t vezes) {
        for (std::size_t i = 0; i < vezes; ++i)
            bytes.insert(bytes.end(), v.begin(), v.end());
    };
    acrescenta(forjado, 3000);
    acrescenta(encodeFrame(a), 1);
    acrescenta(forjado, 7001);
    acrescenta(encodeFrame(b), 1);
    acrescenta(encodeFrame(c), 1);
    // With at least 13 bytes per header this adds 156000 bytes or more, beyond the 131072 of the
    // largest list. Each forged header ahead of c thus gets enough bytes for its claim to be
    // checked and refused; with fewer, the decoder would still be waiting and c would not come
    // out.
    acrescenta(forjado, 12000); // the claimed bodies of the last frames' headers
    for (const std::size_t pedaco : { std::size_t(1460), std::size_t(65536), std::size_t(7) }) {
        SCOPED_TRACE(pedaco);
        const std::vector<Frame> frames = decodeAll(bytes, pedaco);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0], a);
        EXPECT_EQ(frames[1], b);
        EXPECT_EQ(frames[2], c);
    }
}

// Frames of every kind of size at every kind of offset, each after noise
// that holds sync pairs: the body check must hold for any position of the
// frame in the stream, and all the noise is counted as discarded.
TEST(FrameDecoder, FramesAfterNoiseAtAnyOffsetComeThroughAndTheNoiseIsCounted)
{
    // The fixed seed gives the same stream on each run, so a failure can be repeated.
    std::mt19937 rng(2024);
    std::vector<std::uint8_t> bytes;
    std::vector<Frame> esperados;
    std::uint64_t ruido = 0;
    for (int k = 0; k < 300; ++k) {
        const std::size_t antes = rng() % 40;
        // Sync pairs start at every fifth byte: 12 bytes of noise hold them at 0, 5 and 10. A run
        // of 6 ends in a lone first sync byte, right against the real frame's own pair.
        for (std::size_t i = 0; i < antes; ++i)
            bytes.push_back(i % 5 == 0 ? kSync0
                    : i % 5 == 1       ? kSync1
                                       : static_cast<std::uint8_t>(rng()));
        ruido += antes;
        // Every fiftieth frame, six in all, may have any size up to kMaxPayload; the others stay
        // below 700 bytes to keep the stream short.
        const std::size_t tamanho = k % 50 == 0 ? rng() % (kMaxPayload + 1) : rng() % 700;
        Frame f = sample(k % 2 ? FrameType::Reply : FrameType::Ticket, tamanho,
            static_cast<std::uint8_t>(rng()));
        const auto codificado = encodeFrame(f);
        bytes.insert(bytes.end(), codificado.begin(), codificado.end());
        esperados.push_back(std::move(f));
    }
    for (const std::size_t pedaco : { std::size_t(1460), std::size_t(13), std::size_t(0) }) {
        SCOPED_TRACE(pedaco);
        FrameDecoder d;
        std::vector<Frame> lidos;
        const std::size_t passo = pedaco ? pedaco : bytes.size();
        for (std::size_t i = 0; i < bytes.size(); i += passo) {
            d.feed(bytes.data() + i, std::min(passo, bytes.size() - i));
            while (auto f = d.next())
                lidos.push_back(*f);
        }
        ASSERT_EQ(lidos.size(), esperados.size());
        for (std::size_t i = 0; i < lidos.size(); ++i)
            ASSERT_EQ(lidos[i], esperados[i]) << "frame " << i;
        // Holds only if every byte ends up either in a delivered frame or in the discarded count,
        // with none counted twice.
        EXPECT_EQ(d.discardedBytes(), ruido);
        EXPECT_EQ(d.bufferedBytes(), 0u);
    }
}

TEST(FrameDecoder, RandomNoiseNeverYieldsAFrameAndStaysSmall)
{
    std::mt19937 rng(12345);
    FrameDecoder d;
    std::vector<std::uint8_t> noise(4096);
    for (int round = 0; round < 200; ++round) {
        for (auto &b : noise)
            b = static_cast<std::uint8_t>(rng());
        d.feed(noise.data(), noise.size());
        while (d.next()) {
            ADD_FAILURE() << "a frame out of noise";
        }
        // After draining, at most one awaited frame of the largest size plus the latest feed may
        // remain, however much noise has gone through: here 200 rounds of 4096 bytes, 819200 in
        // total.
        ASSERT_LE(d.bufferedBytes(), kMaxFrameSize + noise.size());
    }
}

} // namespace
