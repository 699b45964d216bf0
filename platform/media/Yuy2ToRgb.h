#pragma once
// Converts packed YUYV (BT.601, limited range, as cameras send it) to packed 24-bit RGB with
// libyuv's direct conversions, a few rows at a time so the intermediate stays in cache.

#include <cstdint>
#include <vector>

namespace platform::media {

class Yuy2ToRgb {
public:
    // False for a size or stride that cannot hold the frame.
    bool convert(const uint8_t* yuy2, int yuy2Stride, uint8_t* rgb, int rgbStride, int width,
                 int height);

private:
    std::vector<uint8_t> m_strip; // 32-bit pixels of a few rows
};

} // namespace platform::media
