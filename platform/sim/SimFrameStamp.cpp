#include "platform/sim/SimFrameStamp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::sim {

namespace {

constexpr uint8_t kLumaOne = 235;
constexpr uint8_t kLumaZero = 16;
constexpr int kSampleRow = 4;
// A compressed round trip blurs levels a little; anything nearer the middle is not a stamp.
constexpr int kLumaTolerance = 60;
constexpr int kRgbTolerance = 70;

std::optional<bool> lumaBit(int luma) {
    if (std::abs(luma - kLumaOne) <= kLumaTolerance)
        return true;
    if (std::abs(luma - kLumaZero) <= kLumaTolerance)
        return false;
    return std::nullopt;
}

std::optional<bool> rgbBit(const uint8_t* px) {
    const bool high = std::all_of(px, px + 3, [](uint8_t c) { return c >= 255 - kRgbTolerance; });
    const bool low = std::all_of(px, px + 3, [](uint8_t c) { return c <= kRgbTolerance; });
    if (high == low)
        return std::nullopt;
    return high;
}

template <typename ReadBit> std::optional<uint32_t> decodeBits(ReadBit readBit) {
    uint32_t value = 0;
    for (int b = 0; b < SimFrameStamp::kBits; ++b) {
        const std::optional<bool> bit = readBit(b * SimFrameStamp::kBitWidth + 8);
        if (!bit)
            return std::nullopt;
        value = (value << 1) | (*bit ? 1u : 0u);
    }
    return value;
}

} // namespace

void SimFrameStamp::drawYuy2(uint8_t* frame, int strideBytes, int width, uint32_t frameNumber) {
    uint8_t* first = frame;
    for (int x = 0; x + 1 < width; x += 2) {
        const int bit = x / kBitWidth;
        const bool one = bit < kBits && ((frameNumber >> (kBits - 1 - bit)) & 1u) != 0;
        const uint8_t luma = one ? kLumaOne : kLumaZero;
        uint8_t* px = first + 2 * x;
        px[0] = luma;
        px[1] = 128;
        px[2] = luma;
        px[3] = 128;
    }
    for (int row = 1; row < kRows; ++row)
        std::memcpy(frame + static_cast<long>(row) * strideBytes, first,
                    static_cast<size_t>(width) * 2);
}

std::optional<uint32_t> decodeFrameStampYuy2(const uint8_t* frame, int strideBytes) {
    if (frame == nullptr || strideBytes < 2 * SimFrameStamp::kWidth)
        return std::nullopt;
    const uint8_t* row = frame + static_cast<long>(kSampleRow) * strideBytes;
    return decodeBits([row](int x) { return lumaBit(row[2 * x]); });
}

std::optional<uint32_t> decodeFrameStampRgb(const uint8_t* rgb, int strideBytes) {
    if (rgb == nullptr || strideBytes < 3 * SimFrameStamp::kWidth)
        return std::nullopt;
    const uint8_t* row = rgb + static_cast<long>(kSampleRow) * strideBytes;
    return decodeBits([row](int x) { return rgbBit(row + 3 * x); });
}

} // namespace platform::sim
