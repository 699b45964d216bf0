// The rendered picture follows step, colour mode and hand; the stamp survives.

#include "platform/sim/SimFrameRenderer.h"
#include "platform/sim/SimColour.h"
#include "platform/sim/SimFrameStamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace platform::sim;

namespace {

struct Size {
    int width;
    int height;
};
constexpr Size kSizes[] = {{1280, 720}, {640, 480}};
constexpr int kTop = SimFrameRenderer::kOverlayRows;

std::vector<uint8_t> render(Size size, SimPicture picture, uint32_t frame = 0) {
    std::vector<uint8_t> frameBytes(static_cast<size_t>(size.width) * 2 * size.height, 0xAB);
    SimFrameRenderer renderer;
    EXPECT_TRUE(renderer.render(frameBytes.data(), size.width * 2, size.width, size.height, picture,
                                frame));
    return frameBytes;
}

uint8_t luma(const std::vector<uint8_t>& f, Size s, int x, int y) {
    return f[(static_cast<size_t>(y) * s.width + x) * 2];
}

// Shortest run of dark pixels (black on white) not cut by the frame edge or the overlay:
// one font pixel, i.e. the magnified stroke width.
int shortestInkRun(const std::vector<uint8_t>& f, Size s) {
    int shortest = 1 << 30;
    auto scan = [&](int length, auto ink) {
        int run = 0;
        bool touchesEdge = true;
        for (int i = 0; i <= length; ++i) {
            if (i < length && ink(i)) {
                ++run;
                continue;
            }
            if (run > 0 && !touchesEdge && i < length)
                shortest = std::min(shortest, run);
            run = 0;
            touchesEdge = false;
        }
    };
    for (int y = kTop; y < s.height; ++y)
        scan(s.width, [&](int x) { return luma(f, s, x, y) < 128; });
    for (int x = 0; x < s.width; ++x)
        scan(s.height - kTop, [&](int i) { return luma(f, s, x, kTop + i) < 128; });
    return shortest;
}

class ZoomStep : public ::testing::TestWithParam<int> {};

TEST_P(ZoomStep, StrokeWidthGrowsWithTheFactor) {
    const int step = GetParam();
    const double factor = SimPicture{step}.factor();
    for (const Size s : kSizes) {
        const int base = shortestInkRun(render(s, {0, 1, 0}), s);
        const int run = shortestInkRun(render(s, {step, 1, 0}), s);
        ASSERT_LT(base, s.width) << "no ink at 4x";
        // Nearest-neighbour scaling rounds each stroke to whole pixels.
        EXPECT_NEAR(run, base * factor / 4.0, 1.0 + base * factor / 4.0 * 0.12)
            << s.width << "x" << s.height << " step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(AllSteps, ZoomStep, ::testing::Range(0, model::kMagnifier.steps()));

TEST(SimFrameRenderer, HighZoomStillShowsLettersAndLowZoomShowsWords) {
    const Size s{1280, 720};
    for (const int step : {0, 6}) {
        const std::vector<uint8_t> f = render(s, {step, 1, 0});
        int ink = 0;
        for (int y = kTop; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                ink += luma(f, s, x, y) < 128;
        EXPECT_GT(ink, s.width * (s.height - kTop) / 50) << "step " << step;
    }
    // At 4x a row through the text crosses many separate strokes; at 15x only a few.
    auto strokesOnBusiestRow = [&](int step) {
        const std::vector<uint8_t> f = render(s, {step, 1, 0});
        int best = 0;
        for (int y = kTop; y < s.height; ++y) {
            int strokes = 0;
            for (int x = 1; x < s.width; ++x)
                strokes += luma(f, s, x, y) < 128 && luma(f, s, x - 1, y) >= 128;
            best = std::max(best, strokes);
        }
        return best;
    };
    const int wide = strokesOnBusiestRow(0);
    const int close = strokesOnBusiestRow(6);
    EXPECT_GE(wide, 10);
    EXPECT_LE(close, 6);
    EXPECT_GE(wide, 2 * close);
}

struct ColourCase {
    int mode;
    Rgb ink;
    Rgb paper;
};

class ColourMode : public ::testing::TestWithParam<ColourCase> {};

bool near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

TEST_P(ColourMode, PaperIsTheCommonestColourAndInkTheNext) {
    const ColourCase c = GetParam();
    const Size s{640, 480};
    const std::vector<uint8_t> f = render(s, {2, c.mode, 0});
    std::vector<uint8_t> rgb(static_cast<size_t>(s.width) * 3 * s.height);
    convertYuy2ToRgb24(f.data(), s.width * 2, rgb.data(), s.width * 3, s.width, s.height);
    std::map<uint32_t, int> histogram;
    for (int y = kTop; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * s.width + x) * 3];
            ++histogram[(p[0] << 16) | (p[1] << 8) | p[2]];
        }
    std::vector<std::pair<int, uint32_t>> ranked;
    for (auto [colour, count] : histogram)
        ranked.emplace_back(count, colour);
    std::sort(ranked.rbegin(), ranked.rend());
    ASSERT_GE(ranked.size(), 2u);
    auto asRgb = [](uint32_t v) {
        return Rgb{uint8_t(v >> 16), uint8_t((v >> 8) & 0xFF), uint8_t(v & 0xFF)};
    };
    const Rgb paper = asRgb(ranked[0].second);
    const Rgb ink = asRgb(ranked[1].second);
    EXPECT_TRUE(near(paper, c.paper)) << int(paper.r) << "," << int(paper.g) << "," << int(paper.b);
    EXPECT_TRUE(near(ink, c.ink)) << int(ink.r) << "," << int(ink.g) << "," << int(ink.b);
}

INSTANTIATE_TEST_SUITE_P(AllModes, ColourMode,
                         ::testing::Values(ColourCase{0, {40, 40, 40}, {235, 225, 200}},
                                           ColourCase{1, {0, 0, 0}, {255, 255, 255}},
                                           ColourCase{2, {255, 255, 255}, {0, 0, 0}},
                                           ColourCase{3, {255, 255, 0}, {0, 0, 0}},
                                           ColourCase{4, {0, 0, 0}, {255, 255, 0}}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST(SimFrameRenderer, OtherHandIsThePictureTurnedBy180Degrees) {
    for (const Size s : kSizes)
        for (const int step : {0, 3, 6}) {
            const std::vector<uint8_t> left = render(s, {step, 3, 0});
            const std::vector<uint8_t> right = render(s, {step, 3, 1});
            EXPECT_NE(left, right);
            int mismatches = 0;
            // The stamp and counter at the top stay unrotated: compare only rows whose
            // partner row is outside them too.
            for (int y = kTop; y < s.height - kTop; ++y)
                for (int x = 0; x < s.width; ++x) {
                    const size_t a = (static_cast<size_t>(y) * s.width + x) * 2;
                    const size_t b =
                        (static_cast<size_t>(s.height - 1 - y) * s.width + s.width - 1 - x) * 2;
                    mismatches += right[a] != left[b];
                    // Chroma belongs to a pixel pair, and pairs map onto mirrored pairs.
                    if (x % 2 == 0) {
                        const size_t pair = b - 2;
                        mismatches += right[a + 1] != left[pair + 1];
                        mismatches += right[a + 3] != left[pair + 3];
                    }
                }
            EXPECT_EQ(mismatches, 0) << s.width << "x" << s.height << " step " << step;
        }
}

TEST(SimFrameRenderer, RawValuesDecodeAsTheDeviceReadsThem) {
    struct Case {
        int32_t zoom, brightness, backlight;
        SimPicture expected;
    };
    const Case cases[] = {
        {0, 0, 0, {0, 0, 0}},     {6, 4, 1, {6, 4, 1}},
        {7, 0, 0, {0, 0, 0}},     {15, 0, 0, {0, 0, 0}},
        {0x14, 2, 0, {4, 2, 0}},  {0x76, 0, 0, {6, 0, 0}},
        {-1, 5, 2, {0, 0, 0}},    {3, -1, 3, {3, 0, 1}},
        {5, 1000, -1, {5, 0, 1}}, {INT32_MIN, INT32_MAX, INT32_MIN, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SimPicture::fromValues(c.zoom, c.brightness, c.backlight), c.expected)
            << c.zoom << " " << c.brightness << " " << c.backlight;
}

TEST(SimFrameRenderer, ZoomValuesSevenToFifteenShowStepZero) {
    const Size s{640, 480};
    const std::vector<uint8_t> stepZero = render(s, SimPicture::fromValues(0, 0, 0), 9);
    for (int zoom = 7; zoom <= 15; ++zoom)
        EXPECT_EQ(render(s, SimPicture::fromValues(zoom, 0, 0), 9), stepZero) << zoom;
    EXPECT_NE(render(s, SimPicture::fromValues(1, 0, 0), 9), stepZero);
}

TEST(SimFrameRenderer, ConsecutiveFramesDifferOnlyInTheOverlay) {
    for (const Size s : kSizes) {
        SimFrameRenderer renderer;
        const size_t bytes = static_cast<size_t>(s.width) * 2 * s.height;
        std::vector<uint8_t> a(bytes), b(bytes);
        ASSERT_TRUE(renderer.render(a.data(), s.width * 2, s.width, s.height, {4, 0, 0}, 41));
        ASSERT_TRUE(renderer.render(b.data(), s.width * 2, s.width, s.height, {4, 0, 0}, 42));
        const size_t overlay = static_cast<size_t>(s.width) * 2 * kTop;
        EXPECT_TRUE(std::equal(a.begin() + overlay, a.end(), b.begin() + overlay));
        // The readable counter changed, outside the stamp rows.
        EXPECT_FALSE(std::equal(a.begin() + s.width * 2 * SimFrameStamp::kRows, a.begin() + overlay,
                                b.begin() + s.width * 2 * SimFrameStamp::kRows));
    }
}

TEST(SimFrameRenderer, RefusesSizesItCannotFillAndLeavesTheBufferAlone) {
    std::vector<uint8_t> buffer(64 * 64 * 2, 0x5A);
    SimFrameRenderer renderer;
    EXPECT_FALSE(renderer.render(buffer.data(), 64 * 2, 63, 64, {}, 0));
    EXPECT_FALSE(renderer.render(buffer.data(), 64 * 2, 0, 64, {}, 0));
    EXPECT_FALSE(renderer.render(buffer.data(), 64 * 2, 64, 0, {}, 0));
    EXPECT_FALSE(renderer.render(buffer.data(), 64 * 2 - 2, 64, 64, {}, 0));
    EXPECT_FALSE(renderer.render(nullptr, 64 * 2, 64, 64, {}, 0));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t v) { return v == 0x5A; }));
    // Hostile picture values draw a safe picture instead of indexing out of range.
    EXPECT_TRUE(renderer.render(buffer.data(), 64 * 2, 64, 64, {99, -7, 12345}, 0));
}

TEST(SimFrameStamp, RoundTripsThroughYuy2AndRgb) {
    const uint32_t values[] = {0, 1, 2, 0x80000000u, 0xFFFFFFFFu, 0x12345678u, 0xA5A5A5A5u};
    for (const Size s : kSizes)
        for (const uint32_t v : values)
            for (const int hand : {0, 1}) {
                const std::vector<uint8_t> f = render(s, {2, 4, hand}, v);
                EXPECT_EQ(decodeFrameStampYuy2(f.data(), s.width * 2), v);
                std::vector<uint8_t> rgb(static_cast<size_t>(s.width) * 3 * s.height);
                convertYuy2ToRgb24(f.data(), s.width * 2, rgb.data(), s.width * 3, s.width,
                                   s.height);
                EXPECT_EQ(decodeFrameStampRgb(rgb.data(), s.width * 3), v);
            }
}

TEST(SimFrameStamp, RejectsWhatIsNotAStamp) {
    std::vector<uint8_t> grey(640 * 2 * 8, 128);
    EXPECT_EQ(decodeFrameStampYuy2(grey.data(), 640 * 2), std::nullopt);
    std::vector<uint8_t> yellow(640 * 3 * 8);
    for (size_t i = 0; i < yellow.size(); i += 3) {
        yellow[i] = 255;
        yellow[i + 1] = 255;
        yellow[i + 2] = 0;
    }
    EXPECT_EQ(decodeFrameStampRgb(yellow.data(), 640 * 3), std::nullopt);
    EXPECT_EQ(decodeFrameStampYuy2(nullptr, 640 * 2), std::nullopt);
    EXPECT_EQ(decodeFrameStampYuy2(grey.data(), 511 * 2), std::nullopt);
    EXPECT_EQ(decodeFrameStampRgb(yellow.data(), 511 * 3), std::nullopt);
}

} // namespace

namespace {

// A white picture with one dark block left of the middle, on the middle row.
std::shared_ptr<SimPageImage> blockPage() {
    auto page = std::make_shared<SimPageImage>();
    page->width = 640;
    page->height = 360;
    page->rgb.assign(static_cast<size_t>(640) * 360 * 3, 255);
    for (int y = 170; y < 190; ++y)
        for (int x = 100; x < 120; ++x)
            for (int k = 0; k < 3; ++k)
                page->rgb[(static_cast<size_t>(y) * 640 + x) * 3 + k] = k == 0 ? 120 : 0;
    return page;
}

std::vector<uint8_t> renderPage(const std::shared_ptr<const SimPageImage>& page, SimPicture picture,
                                uint32_t frame = 0) {
    constexpr Size s{1280, 720};
    std::vector<uint8_t> bytes(static_cast<size_t>(s.width) * 2 * s.height, 0xAB);
    SimFrameRenderer renderer;
    EXPECT_TRUE(
        renderer.render(bytes.data(), s.width * 2, s.width, s.height, picture, frame, page));
    return bytes;
}

} // namespace

TEST(SimFrameRendererPage, WidthFillsTheFrameAtTheLowestStepAndEachStepMagnifiesAroundTheMiddle) {
    constexpr Size s{1280, 720};
    const auto page = blockPage();
    // Frame pixels per picture pixel: 2 at 4x, 2.5 at 5x; the picture's middle stays put.
    struct Case {
        int step;
        int left, right, top, bottom; // the block in the frame
    };
    for (const Case& c : {Case{0, 200, 240, 340, 380}, Case{1, 90, 140, 335, 385}}) {
        EXPECT_DOUBLE_EQ(SimFrameRenderer::imageScale(1280, 640, SimPicture{c.step}.factor()),
                         c.step == 0 ? 2.0 : 2.5);
        const std::vector<uint8_t> f = renderPage(page, {c.step, 1, 0});
        // Black on white: the block is ink, around it paper; edges may blend by a pixel.
        EXPECT_LT(luma(f, s, (c.left + c.right) / 2, (c.top + c.bottom) / 2), 40) << c.step;
        for (auto [x, y] : {std::pair{c.left + 2, c.top + 2}, {c.right - 3, c.bottom - 3}})
            EXPECT_LT(luma(f, s, x, y), 40) << c.step << " " << x << "," << y;
        for (auto [x, y] : {std::pair{c.left - 3, c.top + 5},
                            {c.right + 2, c.top + 5},
                            {c.left + 5, c.top - 3},
                            {c.left + 5, c.bottom + 2}})
            EXPECT_GT(luma(f, s, x, y), 220) << c.step << " " << x << "," << y;
    }
}

TEST(SimFrameRendererPage, ColourModesAndTheHandApplyAsToTheBuiltInPage) {
    constexpr Size s{1280, 720};
    const auto page = blockPage();
    // Natural keeps the picture's own colour; the block is dark red.
    {
        const std::vector<uint8_t> f = renderPage(page, {0, 0, 0});
        const size_t at = (static_cast<size_t>(360) * s.width + 220) * 2;
        const Rgb c = yuvToRgb(f[at], f[at - at % 4 + 1], f[at - at % 4 + 3]);
        EXPECT_NEAR(c.r, 120, 12);
        EXPECT_LT(c.g, 20);
    }
    // White on black and yellow on black: ink light, paper black.
    for (int mode : {2, 3}) {
        const std::vector<uint8_t> f = renderPage(page, {0, mode, 0});
        EXPECT_GT(luma(f, s, 220, 360), 180) << mode;
        EXPECT_LT(luma(f, s, 640, 600), 30) << mode;
    }
    // The other hand turns the picture by 180 degrees about the frame's middle.
    const std::vector<uint8_t> turned = renderPage(page, {0, 1, 1});
    EXPECT_LT(luma(turned, s, 1279 - 220, 719 - 360), 40);
    EXPECT_GT(luma(turned, s, 220, 360), 220);
}

TEST(SimFrameRendererPage, TheStampStaysAndNoPageMeansTheBuiltInOne) {
    constexpr Size s{1280, 720};
    const std::vector<uint8_t> withPage = renderPage(blockPage(), {0, 1, 0}, 4242);
    EXPECT_EQ(decodeFrameStampYuy2(withPage.data(), s.width * 2), 4242u);
    EXPECT_EQ(renderPage(nullptr, {2, 1, 0}, 7), render(s, {2, 1, 0}, 7));
    // A picture whose pixels do not match its size is ignored rather than read past its end.
    auto broken = blockPage();
    broken->rgb.resize(10);
    EXPECT_EQ(renderPage(broken, {2, 1, 0}, 7), render(s, {2, 1, 0}, 7));
}
