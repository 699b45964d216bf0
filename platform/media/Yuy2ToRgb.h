#pragma once
// Converts packed YUYV (BT.601, limited range, as cameras send it) with libyuv's direct
// conversions: to the 32-bit B, G, R, x words of a window's buffer in one pass, or to packed
// 24-bit RGB a few rows at a time through 32 bits, so the intermediate stays in cache.

#include <cstdint>
#include <vector>

namespace platform::media {

class Yuy2ToRgb {
public:
    // False for a size or stride that cannot hold the frame.
    bool convert(const uint8_t* yuy2, int yuy2Stride, uint8_t* rgb, int rgbStride, int width,
                 int height);
    static bool toBgrx(const uint8_t* yuy2, int yuy2Stride, uint8_t* bgrx, int bgrxStride,
                       int width, int height);

private:
    std::vector<uint8_t> m_strip; // 32-bit pixels of a few rows
};

} // namespace platform::media
