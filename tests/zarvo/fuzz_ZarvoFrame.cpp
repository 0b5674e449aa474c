// libFuzzer target: whatever bytes arrive, in whatever pieces, the decoder
// neither crashes nor hangs nor holds more than one largest frame, and every
// frame it yields encodes back to itself.
#include <ZarvoFrame.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    zarvo::FrameDecoder decoder;
    // The first byte picks how the stream is cut, as a line delivers it.
    const std::size_t piece = 1 + data[0] % 64;
    for (std::size_t i = 1; i < size; i += piece) {
        const std::size_t n = std::min(piece, size - i);
        decoder.feed(data + i, n);
        while (auto frame = decoder.next()) {
            const auto bytes = zarvo::encodeFrame(*frame);
            zarvo::FrameDecoder again;
            again.feed(bytes.data(), bytes.size());
            const auto back = again.next();
            if (!back || !(*back == *frame))
                std::abort();
        }
        if (decoder.bufferedBytes() > zarvo::kMaxFrameSize + piece)
            std::abort();
    }
    return 0;
}
