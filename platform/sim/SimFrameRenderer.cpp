#include "platform/sim/SimFrameRenderer.h"

#include "platform/sim/SimColour.h"
#include "platform/sim/SimFont.h"
#include "platform/sim/SimFrameStamp.h"
#include "platform/sim/SimPage.h"

#include <array>
#include <cmath>
#include <cstring>

namespace platform::sim {

namespace {

struct Palette {
    Rgb ink;
    Rgb paper;
};

constexpr std::array<Palette, SimPicture::kColourModeCount> kPalettes{{
    {{40, 40, 40}, {235, 225, 200}}, // natural: dark ink on warm paper
    {{0, 0, 0}, {255, 255, 255}},
    {{255, 255, 255}, {0, 0, 0}},
    {{255, 255, 0}, {0, 0, 0}},
    {{0, 0, 0}, {255, 255, 0}},
}};

constexpr int kCounterScale = 4;
constexpr int kCounterDigits = 6;
constexpr int kCounterPadding = 4;
constexpr int kCounterTop = 12;

// Page coordinate of each screen position along one axis, centred on the page's focus.
std::vector<int> axisMap(int screen, double focus, double scale, bool reversed) {
    std::vector<int> map(static_cast<size_t>(screen));
    for (int i = 0; i < screen; ++i) {
        const double offset = (i + 0.5 - screen / 2.0) / scale;
        const int p = static_cast<int>(std::floor(focus + offset));
        map[static_cast<size_t>(reversed ? screen - 1 - i : i)] = p;
    }
    return map;
}

void fillPair(uint8_t* px, const Yuv& a, const Yuv& b) {
    px[0] = a.y;
    px[1] = static_cast<uint8_t>((a.u + b.u + 1) / 2);
    px[2] = b.y;
    px[3] = static_cast<uint8_t>((a.v + b.v + 1) / 2);
}

} // namespace

double SimFrameRenderer::scale(int width, int step) {
    const int factor = SimPicture::kFactors[static_cast<size_t>(step)];
    return static_cast<double>(width) * factor / SimPage::instance().width();
}

bool SimFrameRenderer::render(uint8_t* dst, int strideBytes, int width, int height,
                              const SimPicture& picture, uint32_t frameNumber) {
    if (dst == nullptr || width < 2 || width % 2 != 0 || width > kMaxSide || height < 1 ||
        height > kMaxSide || strideBytes < 2 * width)
        return false;
    const Key key{width, height,
                  SimPicture::fromValues(picture.step, picture.colourMode, picture.hand)};
    if (!(key == m_key) || m_picture.empty())
        renderPicture(key);
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    for (int row = 0; row < height; ++row)
        std::memcpy(dst + static_cast<long>(row) * strideBytes, &m_picture[row * rowBytes],
                    rowBytes);
    if (height >= SimFrameStamp::kRows)
        SimFrameStamp::drawYuy2(dst, strideBytes, width, frameNumber);
    if (height >= kOverlayRows)
        drawCounter(dst, strideBytes, width, frameNumber);
    return true;
}

void SimFrameRenderer::renderPicture(const Key& key) {
    const SimPage& page = SimPage::instance();
    const double s = scale(key.width, key.picture.step);
    const bool turned = key.picture.hand == 1;
    const std::vector<int> columns = axisMap(key.width, page.focusX(), s, turned);
    const std::vector<int> rows = axisMap(key.height, page.focusY(), s, turned);
    const Palette& palette = kPalettes[static_cast<size_t>(key.picture.colourMode)];
    const std::array<Yuv, 2> colours{rgbToYuv(palette.paper), rgbToYuv(palette.ink)};

    const size_t rowBytes = static_cast<size_t>(key.width) * 2;
    m_picture.resize(rowBytes * key.height);
    for (int y = 0; y < key.height; ++y) {
        uint8_t* out = &m_picture[y * rowBytes];
        // Magnified rows repeat; copying them keeps a cache miss cheap.
        if (y > 0 && rows[y] == rows[y - 1]) {
            std::memcpy(out, out - rowBytes, rowBytes);
            continue;
        }
        for (int x = 0; x < key.width; x += 2) {
            const Yuv& a = colours[page.ink(columns[x], rows[y]) ? 1 : 0];
            const Yuv& b = colours[page.ink(columns[x + 1], rows[y]) ? 1 : 0];
            fillPair(out + 2 * x, a, b);
        }
    }
    m_key = key;
}

void SimFrameRenderer::drawCounter(uint8_t* dst, int strideBytes, int width, uint32_t frameNumber) {
    char text[kCounterDigits + 2];
    text[0] = '#';
    uint32_t n = frameNumber;
    for (int i = kCounterDigits; i >= 1; --i, n /= 10)
        text[i] = static_cast<char>('0' + n % 10);
    text[kCounterDigits + 1] = '\0';

    const int cell = (SimFont::kGlyphWidth + 1) * kCounterScale;
    const int boxWidth = (kCounterDigits + 1) * cell - kCounterScale + 2 * kCounterPadding;
    const int boxHeight = SimFont::kGlyphHeight * kCounterScale + 2 * kCounterPadding;
    const int left = (width - boxWidth - 8) & ~1;
    if (left < 0 || kCounterTop + boxHeight > kOverlayRows)
        return;
    for (int y = 0; y < boxHeight; ++y) {
        uint8_t* row = dst + static_cast<long>(kCounterTop + y) * strideBytes + 2 * left;
        const int gy = (y - kCounterPadding) / kCounterScale;
        for (int x = 0; x < boxWidth; ++x) {
            const int cx = x - kCounterPadding;
            const int glyph = cx >= 0 ? cx / cell : -1;
            const int gx = cx >= 0 ? (cx % cell) / kCounterScale : -1;
            const bool ink = y >= kCounterPadding && glyph >= 0 && glyph <= kCounterDigits &&
                             SimFont::pixel(text[glyph], gx, gy);
            row[2 * x] = ink ? 235 : 16;
            row[2 * x + 1] = 128;
        }
    }
}

} // namespace platform::sim
