// The lost-connection picture is drawn at its own size from the area's top-left corner.

#include "app/CpreviewDlg.h"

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

TEST(PictureArea, WiderAndTallerAreaShowsThePictureUnscaledAndLeavesTheRestEmpty) {
    CpreviewDlg dlg;
    const QImage image = showPictureArea(dlg, {1500, 70 + 900});
    ASSERT_EQ(image.size(), QSize(1500, 900));
    EXPECT_EQ(at(image, 2, 2), kField);
    EXPECT_EQ(at(image, 1279, 719), kField);
    EXPECT_EQ(at(image, 230, 300), kMark); // the exclamation mark's bar
    EXPECT_EQ(at(image, 230, 480), kMark); // and its dot
    const QColor empty = dlg.palette().color(QPalette::Window).toRgb();
    EXPECT_EQ(at(image, 1280, 10), empty);
    EXPECT_EQ(at(image, 1499, 899), empty);
    EXPECT_EQ(at(image, 10, 720), empty);
}

TEST(PictureArea, SmallerAreaClipsThePictureInsteadOfScalingIt) {
    CpreviewDlg dlg;
    const QImage image = showPictureArea(dlg, {400, 70 + 320});
    ASSERT_EQ(image.size(), QSize(400, 320));
    EXPECT_EQ(at(image, 2, 2), kField);
    EXPECT_EQ(at(image, 230, 300), kMark); // a scaled picture would have moved the mark
    EXPECT_EQ(at(image, 180, 300), kField);
    EXPECT_EQ(at(image, 399, 319), kField);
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
