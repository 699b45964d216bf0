#pragma once
// The printed page under the simulated magnifier: a few paragraphs of text laid out once as
// a one-bit bitmap in page pixels (one font pixel is one page pixel).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::sim {

class SimPage {
public:
    static const SimPage& instance();

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Where the magnifier rests: the page's middle column, on the middle of a text line, so
    // that even 15x shows letters rather than the gap between lines.
    double focusX() const { return m_width / 2.0; }
    double focusY() const { return m_focusY; }
    // Outside the page there is only paper.
    bool ink(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return false;
        return m_ink[static_cast<size_t>(y) * m_width + x] != 0;
    }

private:
    SimPage();
    void drawLine(int row, const char* text, int length);

    int m_width = 0;
    int m_height = 0;
    double m_focusY = 0;
    std::vector<uint8_t> m_ink;
};

} // namespace platform::sim
