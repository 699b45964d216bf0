#pragma once
// How a frame on its way to the window lays out its bytes: 24-bit R, G, B; the 32-bit B, G,
// R, x words of a window's buffer; YUYV as the camera sent it, two pixels in four bytes (Y0,
// U, Y1, V; BT.601, limited range), converted only where it is read; or the camera's JPEG
// picture, decoded only where it is read (it has no rows).

#include <cstdint>

namespace platform::media {

enum class FramePixels { Rgb, Bgrx, Yuy2, Jpeg };

// Bytes a row of `width` pixels needs at least (a YUYV row always holds whole pairs).
constexpr int64_t minimumStride(FramePixels pixels, int width) {
    switch (pixels) {
    case FramePixels::Rgb:
        return 3 * int64_t(width);
    case FramePixels::Bgrx:
        return 4 * int64_t(width);
    case FramePixels::Yuy2:
        return 4 * ((int64_t(width) + 1) / 2);
    case FramePixels::Jpeg:
        return 0;
    }
    return 0;
}

} // namespace platform::media
