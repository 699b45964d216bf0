#pragma once
// BT.601 limited-range colour conversion between RGB24 and packed YUY2, for the simulated
// picture and for tests that inspect it.

#include <cstdint>

namespace platform::sim {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Yuv {
    uint8_t y = 16, u = 128, v = 128;
};

Yuv rgbToYuv(Rgb c);
Rgb yuvToRgb(int y, int u, int v);

// Rows of width pixels (width even); strides in bytes.
void convertYuy2ToRgb24(const uint8_t* yuy2, int yuy2Stride, uint8_t* rgb, int rgbStride, int width,
                        int height);

} // namespace platform::sim
