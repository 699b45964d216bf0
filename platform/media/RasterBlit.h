#pragma once
// Puts a packed RGB frame straight into the 32-bit raster buffer a QPainter paints on (the
// window's backing store): a 32-bit frame is copied as it is, a 24-bit one converted as it is
// copied; one pass, on the painting thread. QPainter::drawImage would convert into a scratch
// line and copy again, fanned out to the pool threads for a frame this large.

#include <QSize>
#include <cstdint>

class QPainter;

namespace platform::media {

class RasterBlit {
public:
    // The frame at the painter's origin, unscaled, inside the painter's system clip; its
    // pixels are 24-bit R, G, B, or with `bgrx` the 32-bit words of the buffer itself. False,
    // having written nothing, where the painter's device is not a plain 32-bit image that
    // this can write (then drawImage must do it).
    static bool frame(QPainter& painter, const uint8_t* pixels, int stride, QSize size, bool bgrx);
};

} // namespace platform::media
