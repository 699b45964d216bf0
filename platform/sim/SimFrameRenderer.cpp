#include "platform/sim/SimFrameRenderer.h"

#include "platform/sim/SimColour.h"
#include "platform/sim/SimFont.h"
#include "platform/sim/SimFrameStamp.h"
#include "platform/sim/SimPage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace platform::sim {

namespace {

struct Palette {
    Rgb ink;
    Rgb paper;
};

// The ink and paper of the picture's colour mode, from its model's row.
Palette paletteOf(const SimPicture& picture) {
    const model::ColourMode& mode = picture.colour();
    return {Rgb{mode.ink.r, mode.ink.g, mode.ink.b}, Rgb{mode.paper.r, mode.paper.g, mode.paper.b}};
}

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

// A page picture is filtered like a lens would: each screen pixel averages the picture area
// it covers, or interpolates between picture pixels when magnified. Index -1 is the white
// beyond the picture's edge.
struct Tap {
    int index;
    float weight;
};

std::vector<std::vector<Tap>> axisTaps(int screen, int size, double scale, bool reversed) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(screen));
    const double centre = size / 2.0;
    const double span = 1.0 / scale;
    for (int i = 0; i < screen; ++i) {
        std::vector<Tap>& out = taps[static_cast<size_t>(reversed ? screen - 1 - i : i)];
        const double p0 = centre + (i - screen / 2.0) * span;
        const double p1 = p0 + span;
        auto add = [&](int k, double w) {
            out.push_back({k >= 0 && k < size ? k : -1, static_cast<float>(w)});
        };
        if (span >= 1.0) {
            for (int k = static_cast<int>(std::floor(p0)); k < p1; ++k)
                add(k, (std::min(p1, k + 1.0) - std::max(p0, static_cast<double>(k))) / span);
        } else {
            const double c = (p0 + p1) / 2.0 - 0.5;
            const int k0 = static_cast<int>(std::floor(c));
            const double f = c - k0;
            add(k0, 1.0 - f);
            add(k0 + 1, f);
        }
    }
    return taps;
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

void fillPair(uint8_t* px, const Yuv& a, const Yuv& b) {
    px[0] = a.y;
    px[1] = static_cast<uint8_t>((a.u + b.u + 1) / 2);
    px[2] = b.y;
    px[3] = static_cast<uint8_t>((a.v + b.v + 1) / 2);
}

} // namespace

double SimFrameRenderer::scale(int width, int factor) {
    return static_cast<double>(width) * factor / SimPage::instance().width();
}

double SimFrameRenderer::imageScale(int width, int imageWidth, int factor) {
    return static_cast<double>(width) * factor / (4.0 * std::max(1, imageWidth));
}

bool SimFrameRenderer::render(uint8_t* dst, int strideBytes, int width, int height,
                              const SimPicture& picture, uint32_t frameNumber,
                              const std::shared_ptr<const SimPageImage>& page, Overlay overlay) {
    if (dst == nullptr || width < 2 || width % 2 != 0 || width > kMaxSide || height < 1 ||
        height > kMaxSide || strideBytes < 2 * width)
        return false;
    const SimPageImage* image =
        page && page->width > 0 && page->height > 0 &&
                page->rgb.size() == static_cast<size_t>(page->width) * page->height * 3
            ? page.get()
            : nullptr;
    const Key key{
        width, height,
        SimPicture::fromValues(picture.step, picture.colourMode, picture.hand, *picture.model),
        image};
    if (!(key == m_key) || m_picture.empty()) {
        m_page = image != nullptr ? page : nullptr;
        if (image != nullptr)
            renderImage(key);
        else
            renderPicture(key);
    }
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    for (int row = 0; row < height; ++row)
        std::memcpy(dst + static_cast<long>(row) * strideBytes, &m_picture[row * rowBytes],
                    rowBytes);
    if (overlay == Overlay::Left)
        return true;
    if (height >= SimFrameStamp::kRows)
        SimFrameStamp::drawYuy2(dst, strideBytes, width, frameNumber);
    if (height >= kOverlayRows)
        drawCounter(dst, strideBytes, width, frameNumber);
    return true;
}

void SimFrameRenderer::renderPicture(const Key& key) {
    const SimPage& page = SimPage::instance();
    const double s = scale(key.width, key.picture.factor());
    const bool turned = key.picture.hand == 1;
    const std::vector<int> columns = axisMap(key.width, page.focusX(), s, turned);
    const std::vector<int> rows = axisMap(key.height, page.focusY(), s, turned);
    const Palette palette = paletteOf(key.picture);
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

void SimFrameRenderer::renderImage(const Key& key) {
    const SimPageImage& image = *key.page;
    const double s = imageScale(key.width, image.width, key.picture.factor());
    const bool turned = key.picture.hand == 1;
    const auto columns = axisTaps(key.width, image.width, s, turned);
    const auto rows = axisTaps(key.height, image.height, s, turned);

    // Horizontally filtered picture rows, only those the view needs.
    std::vector<int> slot(static_cast<size_t>(image.height), -1);
    std::vector<float> filtered;
    const size_t filteredRow = static_cast<size_t>(key.width) * 3;
    for (const auto& taps : rows)
        for (const Tap& t : taps) {
            if (t.index < 0 || slot[static_cast<size_t>(t.index)] >= 0)
                continue;
            slot[static_cast<size_t>(t.index)] = static_cast<int>(filtered.size() / filteredRow);
            const uint8_t* src = &image.rgb[static_cast<size_t>(t.index) * image.width * 3];
            for (const auto& columnTaps : columns) {
                float rgb[3] = {0, 0, 0};
                for (const Tap& c : columnTaps)
                    for (int k = 0; k < 3; ++k)
                        rgb[k] += c.weight * (c.index < 0 ? 255.0F : src[c.index * 3 + k]);
                filtered.insert(filtered.end(), rgb, rgb + 3);
            }
        }

    const Palette palette = paletteOf(key.picture);
    const bool natural = key.picture.colourMode == 0;
    const size_t rowBytes = static_cast<size_t>(key.width) * 2;
    m_picture.resize(rowBytes * key.height);
    std::vector<Yuv> line(static_cast<size_t>(key.width));
    for (int y = 0; y < key.height; ++y) {
        for (int x = 0; x < key.width; ++x) {
            float rgb[3] = {0, 0, 0};
            for (const Tap& t : rows[static_cast<size_t>(y)])
                for (int k = 0; k < 3; ++k)
                    rgb[k] +=
                        t.weight *
                        (t.index < 0 ? 255.0F
                                     : filtered[static_cast<size_t>(slot[t.index]) * filteredRow +
                                                static_cast<size_t>(x) * 3 + k]);
            Rgb c{toByte(rgb[0]), toByte(rgb[1]), toByte(rgb[2])};
            if (!natural) {
                // The device's high-contrast modes: dark becomes ink, light becomes paper.
                const float luma = 0.299F * rgb[0] + 0.587F * rgb[1] + 0.114F * rgb[2];
                const float ink = std::clamp((210.0F - luma) / 150.0F, 0.0F, 1.0F);
                auto mix = [ink](uint8_t paper, uint8_t inkColour) {
                    return toByte(paper + ink * (inkColour - paper));
                };
                c = Rgb{mix(palette.paper.r, palette.ink.r), mix(palette.paper.g, palette.ink.g),
                        mix(palette.paper.b, palette.ink.b)};
            }
            line[static_cast<size_t>(x)] = rgbToYuv(c);
        }
        uint8_t* out = &m_picture[y * rowBytes];
        for (int x = 0; x < key.width; x += 2)
            fillPair(out + 2 * x, line[static_cast<size_t>(x)], line[static_cast<size_t>(x) + 1]);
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
