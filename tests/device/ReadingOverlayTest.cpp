// The reading mask and line: their rows for any height and value, painted over what lies
// beneath, and every click passing through to it.

#include "device/CReadingDlg.h"
#include "device/ReadingGeometry.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using device::readingRects;

// Rows as [top, bottom), the bottom excluded; {-1, -1} for an element that is not drawn.
struct Rows {
    int top;
    int bottom;
    bool operator==(const Rows&) const = default;
};
constexpr Rows kNone{-1, -1};

Rows rowsOf(const std::optional<QRect>& rect) {
    if (!rect)
        return kNone;
    return {rect->top(), rect->top() + rect->height()};
}

struct GeometryCase {
    const char* name;
    int height;
    float mask;
    float line;
    Rows top, bottom, line_;
};

class Geometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, RowsOfMasksAndLine) {
    const GeometryCase& c = GetParam();
    const device::ReadingRects r = readingRects(1280, c.height, c.mask, c.line);
    EXPECT_EQ(rowsOf(r.top), c.top);
    EXPECT_EQ(rowsOf(r.bottom), c.bottom);
    EXPECT_EQ(rowsOf(r.line), c.line_);
    for (const auto& rect : {r.top, r.bottom, r.line}) {
        if (!rect)
            continue;
        EXPECT_GE(rect->top(), 0);
        EXPECT_LE(rect->top() + rect->height(), std::max(c.height, 0));
        EXPECT_EQ(rect->left(), 0);
        EXPECT_EQ(rect->width(), 1280);
    }
}

constexpr float kMax = std::numeric_limits<float>::max();

INSTANTIATE_TEST_SUITE_P(
    Values, Geometry,
    testing::Values(
        // The design's worked examples.
        GeometryCase{"Height544", 544, 10, 30, {0, 100}, {444, 544}, {243, 263}},
        GeometryCase{"Height650", 650, 7, 20, {0, 83}, {566, 650}, {194, 217}},
        // Only one element, or none.
        GeometryCase{"OnlyMask", 720, 10, 255, {0, 132}, {587, 720}, kNone},
        GeometryCase{"OnlyLine", 720, 255, 30, kNone, kNone, {322, 348}},
        GeometryCase{"Neither", 720, 255, 255, kNone, kNone, kNone},
        // Mask 0 draws nothing dark; 28 and more cover the whole area from both sides.
        GeometryCase{"MaskZero", 720, 0, 255, {0, 0}, {720, 720}, kNone},
        GeometryCase{"MaskCovers", 544, 28, 255, {0, 280}, {264, 544}, kNone},
        // Line 0 lies at the very top; 67 and more lie at or below the bottom edge.
        GeometryCase{"LineTop", 544, 255, 0, kNone, kNone, {0, 20}},
        GeometryCase{"LineBelow", 544, 255, 67, kNone, kNone, {544, 544}},
        // What a device may answer: negative, beyond int, the float's own extremes.
        GeometryCase{"Negative", 544, -10, -30, {0, 0}, {544, 544}, {0, 0}},
        GeometryCase{"IntMax", 544, float(INT_MAX), float(INT_MAX), {0, 544}, {0, 544}, {544, 544}},
        GeometryCase{"IntMin", 544, float(INT_MIN), float(INT_MIN), {0, 0}, {544, 544}, {0, 0}},
        GeometryCase{"FloatMax", 544, kMax, -kMax, {0, 544}, {0, 544}, {0, 0}},
        GeometryCase{"NaN", 544, std::nanf(""), std::nanf(""), kNone, kNone, kNone},
        // A picture area of no height (a client area of 70 or less, or minimised).
        GeometryCase{"NoHeight", 0, 10, 30, {0, 0}, {0, 0}, {0, 0}},
        GeometryCase{"NegativeHeight", -5, 10, 30, {0, 0}, {0, 0}, {0, 0}}),
    [](const testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

// The page letterboxed in the area: rows from its top and height, never off it.
struct PageCase {
    const char* name;
    QRect page;
    float mask;
    float line;
    Rows top, bottom, line_;
};

class PageGeometry : public testing::TestWithParam<PageCase> {};

TEST_P(PageGeometry, RowsLieOnThePage) {
    const PageCase& c = GetParam();
    const device::ReadingRects r = readingRects(1000, c.page, c.mask, c.line);
    EXPECT_EQ(rowsOf(r.top), c.top);
    EXPECT_EQ(rowsOf(r.bottom), c.bottom);
    EXPECT_EQ(rowsOf(r.line), c.line_);
    for (const auto& rect : {r.top, r.bottom, r.line}) {
        if (!rect)
            continue;
        EXPECT_GE(rect->top(), c.page.top());
        EXPECT_LE(rect->top() + rect->height(), c.page.top() + std::max(c.page.height(), 0));
        EXPECT_EQ(rect->left(), 0);
        EXPECT_EQ(rect->width(), 1000); // across the whole area, the bars included
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, PageGeometry,
    testing::Values(
        // A 16:9 frame in a 1000x930 area: 1000x562 from row 184.
        PageCase{"Tall", QRect(0, 184, 1000, 562), 10, 30, {184, 287}, {642, 746}, {435, 456}},
        // The same frame in the area of a 5:4 screen's full screen (1280x954): from row 117.
        PageCase{
            "FullScreen54", QRect(0, 117, 1280, 720), 10, 30, {117, 249}, {704, 837}, {439, 465}},
        // A page that fills the area is the design's own case.
        PageCase{"Whole", QRect(0, 0, 1000, 544), 10, 30, {0, 100}, {444, 544}, {243, 263}},
        // Whatever the values, nothing leaves the page for the bars.
        PageCase{"MaskCovers", QRect(0, 184, 1000, 562), 28, 255, {184, 473}, {456, 746}, kNone},
        PageCase{"LineBelow", QRect(0, 184, 1000, 562), 255, 67, kNone, kNone, {746, 746}},
        PageCase{
            "Negative", QRect(0, 184, 1000, 562), -10, -30, {184, 184}, {746, 746}, {184, 184}},
        PageCase{
            "FloatMax", QRect(0, 184, 1000, 562), kMax, -kMax, {184, 746}, {184, 746}, {184, 184}},
        PageCase{"NoHeight", QRect(0, 300, 1000, 0), 10, 30, {300, 300}, {300, 300}, {300, 300}}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// The overlay over a white area, as it lies over the picture.
class Overlay : public testing::Test {
protected:
    void SetUp() override {
        beneath.setAutoFillBackground(true);
        QPalette white = beneath.palette();
        white.setColor(QPalette::Window, Qt::white);
        beneath.setPalette(white);
        beneath.resize(200, 544);
        overlay = new CReadingDlg(&beneath);
        overlay->setGeometry(beneath.rect());
    }

    // The colour of each row's middle pixel.
    std::vector<QRgb> rowColours() {
        const QImage image = beneath.grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::vector<QRgb> rows;
        for (int y = 0; y < image.height(); ++y)
            rows.push_back(image.pixel(100, y) & 0xFFFFFF);
        return rows;
    }

    QWidget beneath;
    CReadingDlg* overlay = nullptr;
};

TEST_F(Overlay, StartsHiddenWithBothValuesZero) {
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(overlay->m_fMask, 0.0f);
    EXPECT_EQ(overlay->m_fLine, 0.0f);
    EXPECT_EQ(overlay->focusPolicy(), Qt::NoFocus);
}

TEST_F(Overlay, PaintsBlackMasksThenTheRedLineAndLeavesTheRestAlone) {
    overlay->m_fMask = 10;
    overlay->m_fLine = 30;
    overlay->show();
    const std::vector<QRgb> rows = rowColours();
    ASSERT_EQ(rows.size(), 544u);
    for (int y = 0; y < 544; ++y) {
        QRgb expected = 0xFFFFFF;
        if (y < 100 || y >= 444)
            expected = 0x000000;
        if (y >= 243 && y < 263)
            expected = 0xF80000;
        ASSERT_EQ(rows[y], expected) << "row " << y;
    }
    // Where the line meets a mask, the line lies on top.
    overlay->m_fLine = 2;
    overlay->update();
    EXPECT_EQ(rowColours()[20], 0xF80000u);
}

TEST_F(Overlay, EveryClickReachesTheWidgetBeneath) {
    overlay->m_fMask = 28; // the masks cover everything
    overlay->m_fLine = 30;
    beneath.show();
    overlay->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&beneath));
    struct Counter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            presses += e->type() == QEvent::MouseButtonPress;
            return false;
        }
    } counter;
    beneath.installEventFilter(&counter);
    for (const QPoint at : {QPoint(100, 10), QPoint(100, 250), QPoint(100, 500)}) {
        EXPECT_EQ(QApplication::widgetAt(beneath.mapToGlobal(at)), &beneath);
        // Through the window, as the platform delivers a real click.
        QTest::mouseClick(beneath.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    EXPECT_EQ(counter.presses, 3);
    EXPECT_FALSE(overlay->hasFocus());
}

TEST_F(Overlay, MarksTheRowsOfTheLetterboxedFrameAndTakesEachReadWhole) {
    beneath.resize(200, 930);
    overlay->setGeometry(beneath.rect());
    overlay->SetFrameSize(QSize(1280, 720)); // shown 200x112 from row 409
    EXPECT_EQ(overlay->PageRect(), QRect(0, 409, 200, 112));
    overlay->ShowAids(10, 30);
    EXPECT_FALSE(overlay->isHidden());
    std::vector<QRgb> rows = rowColours();
    ASSERT_EQ(rows.size(), 930u);
    // 112 rows: masks of 20 rows each, the line 4 rows high at row 50 of the page.
    for (int y = 0; y < 930; ++y) {
        QRgb expected = 0xFFFFFF;
        if ((y >= 409 && y < 429) || (y >= 500 && y < 521))
            expected = 0x000000;
        if (y >= 459 && y < 463)
            expected = 0xF80000;
        ASSERT_EQ(rows[y], expected) << "row " << y;
    }
    // A frame of unknown size: the page is the whole area, as the design has it.
    overlay->SetFrameSize(QSize());
    EXPECT_EQ(overlay->PageRect(), overlay->rect());
    // "None" for both hides it; one of them shows it again.
    overlay->ShowAids(255, 255);
    EXPECT_TRUE(overlay->isHidden());
    overlay->ShowAids(255, 30);
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(overlay->m_fMask, 255.0f);
}

} // namespace
