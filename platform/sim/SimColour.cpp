#include "platform/sim/SimColour.h"

#include <algorithm>
#include <cmath>

namespace platform::sim {

namespace {

uint8_t clampByte(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

Yuv rgbToYuv(Rgb c) {
    const double r = c.r, g = c.g, b = c.b;
    Yuv out;
    out.y = clampByte(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0);
    out.u = clampByte(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0);
    out.v = clampByte(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0);
    return out;
}

Rgb yuvToRgb(int y, int u, int v) {
    const double yy = 1.164383 * (y - 16);
    const double uu = u - 128;
    const double vv = v - 128;
    return Rgb{clampByte(yy + 1.596027 * vv), clampByte(yy - 0.391762 * uu - 0.812968 * vv),
               clampByte(yy + 2.017232 * uu)};
}

void convertYuy2ToRgb24(const uint8_t* yuy2, int yuy2Stride, uint8_t* rgb, int rgbStride, int width,
                        int height) {
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = yuy2 + static_cast<long>(row) * yuy2Stride;
        uint8_t* out = rgb + static_cast<long>(row) * rgbStride;
        for (int x = 0; x + 1 < width; x += 2, in += 4) {
            for (int k = 0; k < 2; ++k) {
                const Rgb c = yuvToRgb(in[2 * k], in[1], in[3]);
                *out++ = c.r;
                *out++ = c.g;
                *out++ = c.b;
            }
        }
    }
}

} // namespace platform::sim
