#pragma once
// Where the reading mask and the reading line lie on the device's page, from the device's
// values: for a page h rows high, the two masks' height is h / 272 x (mask x 5), the line lies
// at h / 67 x line and is h / 272 x 10 high.

#include <QRect>
#include <optional>

namespace device {

struct ReadingRects {
    std::optional<QRect> top;    // upper mask
    std::optional<QRect> bottom; // lower mask
    std::optional<QRect> line;   // reading line, drawn over the masks
};

// The page fills an area width by height. A value of exactly 255 (or NaN) means none. Edges are
// truncated toward zero and then held inside the page, so any value (however large or
// negative) gives rectangles within it, possibly empty.
ReadingRects readingRects(int width, int height, float mask, float line);

// The page is the frame shown at page within an area width wide (letterboxed): the rows come
// from the page's top and height and stay on it; the rectangles span the area's width.
ReadingRects readingRects(int width, const QRect& page, float mask, float line);

} // namespace device
