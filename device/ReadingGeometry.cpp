#include "device/ReadingGeometry.h"

#include "device/DeviceStatus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace device {

namespace {

// An edge computed in float, truncated toward zero; kept in [first, last] before the
// conversion, which would be undefined for a value beyond int.
int edge(float value, int first, int last) {
    if (!(value > static_cast<float>(first))) // also NaN
        return first;
    if (value >= static_cast<float>(last))
        return last;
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
    return readingRects(width, QRect(0, 0, width, std::max(0, height)), mask, line);
}

ReadingRects readingRects(int width, const QRect& page, float mask, float line) {
    ReadingRects out;
    const int h = std::max(0, page.height());
    // The design's sums: the page's top (or bottom) and the float, formed in float.
    const int first = page.top();
    const int last = first + h;
    const auto at = [&](float value) { return edge(value, first, last); };
    const float top = static_cast<float>(first);
    const float bottom = static_cast<float>(last);
    // NaN is no value a device can send: nothing is drawn for it.
    if (mask != static_cast<float>(kNoReadingAid) && !std::isnan(mask)) {
        const float d = asFloat(h / 272.0 * (mask * 5));
        out.top = rows(width, first, at(top + d));
        out.bottom = rows(width, at(bottom - d), last);
    }
    if (line != static_cast<float>(kNoReadingAid) && !std::isnan(line)) {
        const float y = asFloat(h / 67.0 * line);
        const float t = asFloat(h / 272.0 * 10.0);
        const float lineTop = top + y;
        out.line = rows(width, at(lineTop), at(lineTop + t));
    }
    return out;
}

} // namespace device
