#pragma once
// Where the reading mask and the reading line lie in an area of a given height, from the
// device's values: the two masks' height is h / 272 x (mask x 5), the line lies at
// h / 67 x line and is h / 272 x 10 high.

#include <QRect>
#include <optional>

namespace device {

struct ReadingRects {
    std::optional<QRect> top;    // upper mask
    std::optional<QRect> bottom; // lower mask
    std::optional<QRect> line;   // reading line, drawn over the masks
};

// A value of exactly 255 (or NaN) means none. Edges are truncated toward zero and then held inside
// the area, so any value (however large or negative) gives rectangles within it, possibly empty.
ReadingRects readingRects(int width, int height, float mask, float line);

} // namespace device
