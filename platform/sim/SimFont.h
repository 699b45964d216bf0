#pragma once
// A built-in 5x7 bitmap font for printable ASCII, so the simulator draws text without any
// font library.

namespace platform::sim {

class SimFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;

    // True where glyph c has ink at (x, y); characters outside printable ASCII draw as '?'.
    static bool pixel(char c, int x, int y);
};

} // namespace platform::sim
