// The MJPEG decoder on any bytes: no crash, and whatever a frame held, the good frame after it
// decodes. One decoder lives through every input, as through a stream.

#include "platform/media/JpegToRgb.h"

#include <turbojpeg.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSide = 16;
constexpr int kStride = 3 * kSide;

std::vector<uint8_t> goodFrame() {
    std::vector<uint8_t> rgb(kStride * kSide);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 7);
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (!encoder || tjCompress2(encoder, rgb.data(), kSide, kStride, kSide, TJPF_RGB, &jpeg, &size,
                                TJSAMP_422, 90, 0) != 0)
        std::abort();
    std::vector<uint8_t> frame(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(encoder);
    return frame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::media::JpegToRgb;
    static const std::vector<uint8_t> good = goodFrame();
    static JpegToRgb decoder;
    std::vector<uint8_t> rgb(kStride * kSide);
    decoder.decode(data, size, rgb.data(), kSide, kSide, kStride);
    if (decoder.decode(good.data(), good.size(), rgb.data(), kSide, kSide, kStride) !=
        JpegToRgb::Result::Ok)
        std::abort();
    return 0;
}
