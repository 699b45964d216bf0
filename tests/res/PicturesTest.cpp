// Checks that every picture is compiled in, renders at its size and shows what tests of the
// whole program rely on (the lost-connection picture's colours and layout).

#include "res/Pictures.h"
#include "res/resource.h"

#include <QFile>
#include <QGuiApplication>
#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const QRgb kField = qRgb(220, 220, 220);
const QRgb kInk = qRgb(48, 48, 48);

struct PictureCase {
    int id;
    QSize size;
};

const std::vector<PictureCase>& allPictures() {
    static const std::vector<PictureCase> cases{
        {res::IDI_APP, {128, 128}},       {res::IDB_LOST_CONNECTION, {1280, 720}},
        {res::IDB_ZOOM_4X, {60, 60}},     {res::IDB_ZOOM_5X, {60, 60}},
        {res::IDB_ZOOM_6X, {60, 60}},     {res::IDB_ZOOM_8X, {60, 60}},
        {res::IDB_ZOOM_10X, {60, 60}},    {res::IDB_ZOOM_12X, {60, 60}},
        {res::IDB_ZOOM_15X, {60, 60}},    {res::IDB_COLOR_RED, {60, 60}},
        {res::IDB_COLOR_WHITE, {60, 60}}, {res::IDB_HAND_L, {60, 60}},
        {res::IDB_HAND_R, {60, 60}},      {res::IDB_HELP, {60, 60}},
        {res::IDB_READ_ALOUD, {60, 60}},
    };
    return cases;
}

bool isButton(int id) {
    return id >= res::IDB_ZOOM_4X && id <= res::IDB_READ_ALOUD;
}

int countPixels(const QImage& image, const QRect& area, QRgb colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

bool rowIsTransparent(const QImage& image, int y) {
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) != 0) {
            return false;
        }
    }
    return true;
}

TEST(Pictures, EveryIdRendersAtItsSizeTimesTheRatio) {
    for (const PictureCase& c : allPictures()) {
        EXPECT_EQ(res::pictureSize(c.id), c.size) << c.id;
        for (qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " ratio " << ratio);
            const QImage image = res::renderPicture(c.id, ratio);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), c.size * ratio);
            EXPECT_EQ(image.deviceIndependentSize(), QSizeF(c.size));
            EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
            EXPECT_NE(image.pixel(image.width() / 2, image.height() / 3), 0u) << "drawn";
            if (isButton(c.id)) {
                // The button is 60x59: the slot's bottom row stays transparent.
                EXPECT_TRUE(rowIsTransparent(image, image.height() - 1));
                EXPECT_FALSE(rowIsTransparent(image, image.height() - 1 - int(ratio)));
            }
        }
    }
}

TEST(Pictures, ResourcesAreLinkedIntoTheExecutable) {
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/pictures/lost_connection.svg")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/pictures/app.svg")));
}

TEST(Pictures, UnknownIdsAndBadRatiosGiveNothing) {
    for (int id : {0, -1, 1, 4, 6, 188, 190, 201, 203, 205, 100000}) {
        EXPECT_TRUE(res::renderPicture(id).isNull()) << id;
        EXPECT_TRUE(res::picture(id).isNull()) << id;
        EXPECT_TRUE(res::pictureSize(id).isEmpty()) << id;
    }
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    const qreal inf = std::numeric_limits<qreal>::infinity();
    for (qreal ratio : {0.0, -1.0, nan, inf, -inf, res::kMaxDevicePixelRatio + 0.5, 1e9}) {
        EXPECT_TRUE(res::renderPicture(res::IDB_HELP, ratio).isNull()) << ratio;
        EXPECT_TRUE(res::picture(res::IDB_HELP, ratio).isNull()) << ratio;
    }
}

TEST(Pictures, FractionalRatioIsRoundedAndKept) {
    const QImage image = res::renderPicture(res::IDB_ZOOM_4X, 1.5);
    EXPECT_EQ(image.size(), QSize(90, 90));
    EXPECT_EQ(image.devicePixelRatio(), 1.5);
}

class LostConnection : public testing::Test {
protected:
    static void SetUpTestSuite() { image = res::renderPicture(res::IDB_LOST_CONNECTION); }
    static void TearDownTestSuite() { image = QImage(); }
    static QImage image;
};
QImage LostConnection::image;

TEST_F(LostConnection, FieldIsExactlyLightGreyWhereOthersLook) {
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(countPixels(image, QRect(0, 0, 150, 150), kField), 150 * 150);
    EXPECT_EQ(countPixels(image, QRect(0, 620, 1280, 100), kField), 1280 * 100);
    for (QPoint p : {QPoint(1279, 0), QPoint(640, 100), QPoint(100, 360), QPoint(290, 360),
                     QPoint(1275, 360), QPoint(230, 560)}) {
        EXPECT_EQ(image.pixel(p), kField) << p.x() << "," << p.y();
    }
}

TEST_F(LostConnection, ExclamationMarkIsDarkInBarAndDot) {
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(countPixels(image, QRect(205, 230, 51, 191), kInk), 51 * 191) << "bar";
    for (QPoint p : {QPoint(230, 480), QPoint(206, 480), QPoint(254, 480), QPoint(230, 456),
                     QPoint(230, 504), QPoint(213, 463), QPoint(247, 497)}) {
        EXPECT_EQ(image.pixel(p), kInk) << "dot " << p.x() << "," << p.y();
    }
    EXPECT_EQ(image.pixel(230, 446), kField) << "gap between bar and dot";
}

TEST_F(LostConnection, ThreeLinesOfDarkTextRightOfTheMark) {
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(countPixels(image, QRect(262, 150, 50, 450), kInk), 0) << "nothing left of x 320";
    // One band per line of text, each with plenty of solid glyph pixels.
    for (int top : {250, 330, 410}) {
        EXPECT_GT(countPixels(image, QRect(320, top, 960, 55), kInk), 3000) << top;
    }
}

TEST(ButtonPictures, ZoomButtonsDifferInTheirFactor) {
    const std::vector<int> ids{res::IDB_ZOOM_4X, res::IDB_ZOOM_5X,  res::IDB_ZOOM_6X,
                               res::IDB_ZOOM_8X, res::IDB_ZOOM_10X, res::IDB_ZOOM_12X,
                               res::IDB_ZOOM_15X};
    std::vector<QImage> factors;
    for (int id : ids) {
        factors.push_back(res::renderPicture(id).copy(0, 30, 60, 29));
    }
    for (size_t a = 0; a < factors.size(); ++a) {
        for (size_t b = a + 1; b < factors.size(); ++b) {
            EXPECT_NE(factors[a], factors[b]) << ids[a] << " vs " << ids[b];
        }
    }
    const QRgb yellow = res::renderPicture(res::IDB_ZOOM_4X).pixel(5, 30);
    EXPECT_GT(qRed(yellow), 230);
    EXPECT_GT(qGreen(yellow), 180);
    EXPECT_LT(qBlue(yellow), 60);
}

TEST(ButtonPictures, ColourButtonsShowTheirBackground) {
    const QRgb red = res::renderPicture(res::IDB_COLOR_RED).pixel(5, 30);
    EXPECT_GT(qRed(red), 180);
    EXPECT_LT(qGreen(red), 60);
    EXPECT_LT(qBlue(red), 60);
    const QRgb white = res::renderPicture(res::IDB_COLOR_WHITE).pixel(5, 30);
    EXPECT_GT(qRed(white), 245);
    EXPECT_GT(qGreen(white), 245);
    EXPECT_GT(qBlue(white), 245);
}

TEST(CachedPictures, PixmapKeepsRatioAndIsReused) {
    const QPixmap first = res::picture(res::IDB_HAND_L, 2.0);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(120, 120));
    EXPECT_EQ(first.devicePixelRatio(), 2.0);
    EXPECT_EQ(res::picture(res::IDB_HAND_L, 2.0).cacheKey(), first.cacheKey());
    EXPECT_EQ(res::picture(res::IDB_HAND_L, 1.0).size(), QSize(60, 60));
    EXPECT_NE(res::picture(res::IDB_HAND_R, 2.0).toImage(), first.toImage());
}

TEST(CachedPictures, ApplicationIconHasEverySize) {
    const QIcon icon = res::applicationIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Test discovery runs the binary without the test's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

TEST(PictureIcons, RenderAtThePaintedSizeAndRatio) {
    const QIcon icon = res::pictureIcon(res::IDB_ZOOM_8X);
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(res::pictureIcon(12345).isNull());
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        const QPixmap pixmap = icon.pixmap(QSize(60, 60), ratio);
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(60, 60)) << ratio;
        // Drawn at the device's pixels, not a 60-pixel picture scaled up.
        EXPECT_EQ(pixmap.size(), QSize(qRound(60 * ratio), qRound(60 * ratio))) << ratio;
        EXPECT_EQ(
            pixmap.toImage(),
            res::renderPicture(res::IDB_ZOOM_8X, ratio).convertToFormat(pixmap.toImage().format()))
            << ratio;
    }
}

TEST(PictureIcons, DisabledIsGreyDarkerThanTheStripAndKeepsItsShapeAndItsDarkOnLight) {
    const QIcon icon = res::pictureIcon(res::IDB_COLOR_RED);
    const QImage normal = icon.pixmap(QSize(60, 60), 1.0).toImage();
    const QImage disabled = icon.pixmap(QSize(60, 60), 1.0, QIcon::Disabled)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(normal.size(), disabled.size());
    int darkest = 255, lightest = 0;
    for (int y = 0; y < disabled.height(); ++y) {
        for (int x = 0; x < disabled.width(); ++x) {
            const QRgb d = disabled.pixel(x, y);
            const QRgb n = normal.pixel(x, y);
            ASSERT_EQ(qAlpha(d), qAlpha(n)) << x << "," << y;
            if (qAlpha(d) < 255)
                continue;
            ASSERT_TRUE(qRed(d) == qGreen(d) && qGreen(d) == qBlue(d)) << x << "," << y;
            darkest = std::min(darkest, qRed(d));
            lightest = std::max(lightest, qRed(d));
        }
    }
    // The black half of the symbol on its white half: a text would read well above 4.5:1;
    // and the white half is grey enough to stand out from the white strip at 2:1 at least.
    const auto luminance = [](int grey) {
        const double c = grey / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    EXPECT_GE((luminance(lightest) + 0.05) / (luminance(darkest) + 0.05), 7.0);
    EXPECT_GE(1.05 / (luminance(lightest) + 0.05), 1.7);
}

} // namespace
