// The reading aids' geometry with any area and any values: every rectangle lies inside the
// area, and a value of 255 draws nothing.

#include "device/ReadingGeometry.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

namespace {

void inside(const std::optional<QRect>& rect, int width, int height) {
    if (!rect)
        return;
    if (rect->top() < 0 || rect->height() < 0 || rect->top() + rect->height() > height ||
        rect->left() != 0 || rect->width() != width)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int width = in.ConsumeIntegralInRange(0, 8192);
    const int height = in.ConsumeIntegral<int>();
    const float mask =
        in.ConsumeBool() ? float(in.ConsumeIntegral<int32_t>()) : in.ConsumeFloatingPoint<float>();
    const float line =
        in.ConsumeBool() ? float(in.ConsumeIntegral<int32_t>()) : in.ConsumeFloatingPoint<float>();
    const device::ReadingRects rects = device::readingRects(width, height, mask, line);
    const int h = std::max(0, height);
    inside(rects.top, width, h);
    inside(rects.bottom, width, h);
    inside(rects.line, width, h);
    if ((mask == 255.0f) != !rects.top || (line == 255.0f) != !rects.line)
        if (!std::isnan(mask) && !std::isnan(line))
            std::abort();
    return 0;
}
