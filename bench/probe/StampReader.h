#pragma once
// Reads what a subject shows from pixels the X server returns: the frame stamp in rows 0..7
// of the picture, and whether the picture is the viewer's lost-connection picture.

#include <cstdint>
#include <optional>
#include <xcb/xcb.h>

class StampReader {
public:
    StampReader(xcb_connection_t* connection, xcb_window_t window, int pictureTop)
        : m_connection(connection), m_window(window), m_pictureTop(pictureTop) {}

    // The frame number, or nullopt where some bit is neither clearly dark nor bright.
    std::optional<uint32_t> stamp() const;
    // The sampled points hold exactly the lost-connection picture's two colours.
    bool showsLostPicture() const;

private:
    // 0xRRGGBB of a window pixel of the picture; nullopt when it cannot be read.
    std::optional<uint32_t> pixel(int x, int y) const;

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    int m_pictureTop;
};
