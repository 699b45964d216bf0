#pragma once
// Puts a packed 24-bit RGB frame straight into the 32-bit raster buffer a QPainter paints on
// (the window's backing store), converting as it copies: one pass, on the painting thread.
// QPainter::drawImage would convert into a scratch line and copy again, fanned out to the
// pool threads for a frame this large.

#include <QSize>
#include <cstdint>

class QPainter;

namespace platform::media {

class RasterBlit {
public:
    // The frame at the painter's origin, unscaled, inside the painter's system clip. False,
    // having written nothing, where the painter's device is not a plain 32-bit image that
    // this can write (then drawImage must do it).
    static bool rgb888(QPainter& painter, const uint8_t* rgb, int stride, QSize size);
};

} // namespace platform::media
