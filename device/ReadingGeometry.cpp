#include "device/ReadingGeometry.h"

#include "device/DeviceStatus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace device {

namespace {

// An edge computed in float, truncated toward zero; kept in [0, height] before the conversion,
// which would be undefined for a value beyond int.
int edge(float value, int height) {
    if (!(value > 0.0f)) // also NaN
        return 0;
    if (value >= static_cast<float>(height))
        return height;
    return static_cast<int>(std::trunc(value));
}

// The design keeps each step's result as a float; a double beyond float's range would make
// that conversion undefined, and any such value lies outside the area anyway.
float asFloat(double value) {
    constexpr double kLimit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kLimit, kLimit));
}

QRect rows(int width, int top, int bottom) {
    return QRect(0, top, width, std::max(0, bottom - top));
}

} // namespace

ReadingRects readingRects(int width, int height, float mask, float line) {
    ReadingRects out;
    const int h = std::max(0, height);
    // NaN is no value a device can send: nothing is drawn for it.
    if (mask != static_cast<float>(kNoReadingAid) && !std::isnan(mask)) {
        const float d = asFloat(h / 272.0 * (mask * 5));
        out.top = rows(width, 0, edge(0 + d, h));
        out.bottom = rows(width, edge(h - d, h), h);
    }
    if (line != static_cast<float>(kNoReadingAid) && !std::isnan(line)) {
        const float y = asFloat(h / 67.0 * line);
        const float t = asFloat(h / 272.0 * 10.0);
        const float lineTop = 0 + y;
        out.line = rows(width, edge(lineTop, h), edge(lineTop + t, h));
    }
    return out;
}

} // namespace device
