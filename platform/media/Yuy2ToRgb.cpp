#include "platform/media/Yuy2ToRgb.h"

#include "platform/media/FramePixels.h"

#include <algorithm>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

namespace platform::media {

namespace {
constexpr int kStripRows = 16;
}

bool Yuy2ToRgb::convert(const uint8_t* yuy2, int yuy2Stride, uint8_t* rgb, int rgbStride, int width,
                        int height) {
    if (!yuy2 || !rgb || width <= 0 || height <= 0 ||
        yuy2Stride < minimumStride(FramePixels::Yuy2, width) || rgbStride < 3 * width)
        return false;
    const int stripStride = 4 * width;
    m_strip.resize(static_cast<size_t>(stripStride) * kStripRows);
    // libyuv names by word order: its ARGB is B, G, R, A in memory and its RAW is R, G, B.
    for (int row = 0; row < height; row += kStripRows) {
        const int rows = std::min(kStripRows, height - row);
        if (libyuv::YUY2ToARGB(yuy2 + static_cast<long>(row) * yuy2Stride, yuy2Stride,
                               m_strip.data(), stripStride, width, rows) != 0 ||
            libyuv::ARGBToRAW(m_strip.data(), stripStride, rgb + static_cast<long>(row) * rgbStride,
                              rgbStride, width, rows) != 0)
            return false;
    }
    return true;
}

bool Yuy2ToRgb::toBgrx(const uint8_t* yuy2, int yuy2Stride, uint8_t* bgrx, int bgrxStride,
                       int width, int height) {
    if (!yuy2 || !bgrx || width <= 0 || height <= 0 ||
        yuy2Stride < minimumStride(FramePixels::Yuy2, width) || bgrxStride < 4 * width)
        return false;
    return libyuv::YUY2ToARGB(yuy2, yuy2Stride, bgrx, bgrxStride, width, height) == 0;
}

} // namespace platform::media
