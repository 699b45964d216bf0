// The lost-connection picture fills the picture area with its proportions kept: unchanged at
// the design's 1280x720, scaled and centred at any other size, never clipped.

#include "app/CpreviewDlg.h"
#include "res/Pictures.h"
#include "res/resource.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

const QColor kField(220, 220, 220);
const QColor kMark(48, 48, 48);

// The picture area as the user sees it, in its own coordinates.
QImage showPictureArea(CpreviewDlg& dlg, QSize client) {
    dlg.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.resize(client);
    QCoreApplication::processEvents();
    auto* picture = dlg.findChild<QWidget*>(QStringLiteral("picture1003"));
    EXPECT_NE(picture, nullptr);
    if (picture == nullptr) {
        return {};
    }
    const QImage image = dlg.grab(picture->geometry()).toImage();
    EXPECT_EQ(image.size(), picture->size());
    return image;
}

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y).toRgb();
}

TEST(PictureArea, AtTheDesignsSizeThePictureIsItsOwnPixels) {
    CpreviewDlg dlg;
    const QImage image = showPictureArea(dlg, {1280, 70 + 720});
    ASSERT_EQ(image.size(), QSize(1280, 720));
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
              res::renderPicture(res::IDB_LOST_CONNECTION).convertToFormat(QImage::Format_RGB32));
}

// Where the exclamation mark's bar and dot lie for an area of this size: the picture's own
// points (230, 300) and (230, 480), scaled about the centred picture.
struct Fitted {
    QSize area;
    qreal scale;
    QPoint offset;
    QPoint map(QPoint p) const {
        return offset + QPoint(qRound(p.x() * scale), qRound(p.y() * scale));
    }
};

TEST(PictureArea, AnyOtherSizeShowsTheWholePictureScaledAndCentred) {
    const Fitted cases[] = {
        {{1500, 900}, 1500.0 / 1280, {0, (900 - 844) / 2}},   // wider and taller: larger
        {{1920, 1010}, 1010.0 / 720, {(1920 - 1796) / 2, 0}}, // full screen: pillarboxed
        {{400, 320}, 400.0 / 1280, {0, (320 - 225) / 2}},     // smaller: scaled down
    };
    for (const Fitted& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height());
        CpreviewDlg dlg;
        const QImage image = showPictureArea(dlg, {c.area.width(), 70 + c.area.height()});
        ASSERT_EQ(image.size(), c.area);
        for (const QPoint mark : {QPoint(230, 300), QPoint(230, 480)})
            EXPECT_EQ(at(image, c.map(mark).x(), c.map(mark).y()), kMark);
        // The light field all round, in the picture and beside it.
        for (const QPoint field : {QPoint(1, 1), QPoint(c.area.width() - 2, c.area.height() - 2),
                                   c.map(QPoint(1200, 700)), c.map(QPoint(640, 600))})
            EXPECT_EQ(at(image, field.x(), field.y()), kField) << field.x() << "," << field.y();
        // The text's last line is inside the area: nothing of the picture is cut off.
        const QPoint corner = c.map(QPoint(1279, 719));
        EXPECT_LE(corner.x(), c.area.width());
        EXPECT_LE(corner.y(), c.area.height());
    }
}

TEST(ToolbarStrip, IsWhiteAcrossTheTop) {
    CpreviewDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QImage image = dlg.grab(QRect(0, 0, 1280, 70)).toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(640, 35), QPoint(1279, 69)}) {
        EXPECT_EQ(at(image, p.x(), p.y()), QColor(Qt::white)) << p.x() << "," << p.y();
    }
}

} // namespace
