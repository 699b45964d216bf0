#pragma once
// Reads what a subject shows from pixels the X server returns: the frame stamp in rows 0..7
// of the picture, and whether the picture is the viewer's lost-connection picture.

#include <cstdint>
#include <optional>
#include <xcb/xcb.h>

// Where the subject shows the frame in its window: its top-left corner and how much larger
// (or smaller) than the frame's own pixels it is drawn.
struct PicturePlace {
    int left = 0;
    int top = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

class StampReader {
public:
    StampReader(xcb_connection_t* connection, xcb_window_t window, PicturePlace place)
        : m_connection(connection), m_window(window), m_place(place) {}

    // The frame number, or nullopt where some bit is neither clearly dark nor bright.
    std::optional<uint32_t> stamp() const;
    // The sampled points hold exactly the lost-connection picture's two colours.
    bool showsLostPicture() const;

private:
    // 0xRRGGBB of the window pixel that shows frame pixel (x, y); nullopt when it cannot be
    // read.
    std::optional<uint32_t> pixel(int x, int y) const;
    int windowX(double frameX) const { return m_place.left + int(frameX * m_place.scaleX); }
    int windowY(double frameY) const { return m_place.top + int(frameY * m_place.scaleY); }

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    PicturePlace m_place;
};
