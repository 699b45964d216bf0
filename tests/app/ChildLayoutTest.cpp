// The main window's children follow every client size: strip on top, picture below it.

#include "app/ClientLayout.h"
#include "app/CpreviewDlg.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

QWidget* child(CpreviewDlg& dlg, const char* name) {
    auto* widget = dlg.findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

struct LayoutCase {
    QSize client;
    QRect strip;
    QRect picture;
};

class ChildLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ChildLayout, StripOnTopPictureAndVideoListBelow) {
    const LayoutCase& c = GetParam();
    CpreviewDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.resize(c.client);
    QCoreApplication::processEvents();
    ASSERT_EQ(dlg.size(), c.client);
    EXPECT_EQ(child(dlg, "toolbar")->geometry(), c.strip);
    EXPECT_EQ(child(dlg, "picture1003")->geometry(), c.picture);
    EXPECT_EQ(child(dlg, "videoList1000")->geometry(), c.picture);
}

INSTANTIATE_TEST_SUITE_P(
    ClientSizes, ChildLayout,
    testing::Values(LayoutCase{{1280, 790}, {0, 0, 1280, 70}, {0, 70, 1280, 720}},
                    LayoutCase{{1920, 1061}, {0, 0, 1920, 70}, {0, 70, 1920, 991}},
                    LayoutCase{{640, 480}, {0, 0, 640, 70}, {0, 70, 640, 410}},
                    LayoutCase{{300, 71}, {0, 0, 300, 70}, {0, 70, 300, 1}},
                    LayoutCase{{300, 70}, {0, 0, 300, 70}, {0, 70, 300, 0}},
                    LayoutCase{{300, 50}, {0, 0, 300, 70}, {0, 70, 300, 0}},
                    LayoutCase{{300, 0}, {0, 0, 300, 70}, {0, 70, 300, 0}}));

// A minimised window reports an empty client area; negative sizes must never reach Qt.
TEST(ClientLayoutArithmetic, EmptyAndNegativeClientSizesGiveEmptyRectangles) {
    for (const QSize client : {QSize(0, 0), QSize(-5, -100), QSize(800, 0)}) {
        const ClientLayout layout = ClientLayout::forClientSize(client);
        EXPECT_GE(layout.picture.width(), 0);
        EXPECT_EQ(layout.picture.height(), 0);
        EXPECT_EQ(layout.picture.topLeft(), QPoint(0, 70));
        EXPECT_EQ(layout.strip.height(), 70);
    }
}

// The fit layout on screens of every size: where 1280x720 does not fit, the largest 16:9
// picture area that does, never larger than the room.
TEST(ClientLayoutArithmetic, FitIsTheDesignsSizeOrTheLargestSixteenByNineThatFits) {
    const struct {
        QSize room;
        QSize client;
    } cases[] = {
        {{1920, 1050}, {1280, 790}}, // a full HD screen: the design's size
        {{1280, 790}, {1280, 790}},  // exactly enough
        {{1279, 790}, {1264, 781}},  // one pixel short: 79 steps of 16x9
        {{1366, 738}, {1184, 736}},  // a laptop's 1366x768 with a panel and a title bar
        {{960, 510}, {768, 502}},    // 1920x1080 at a scale of 2
        {{4000, 400}, {576, 394}},   // wide and low: the height decides
        {{100, 2000}, {96, 124}},    // narrow and tall: the width decides
        {{10, 10}, {16, 79}},        // no room at all: one step, never nothing
    };
    for (const auto& c : cases) {
        const QSize client = ClientLayout::fitClientSize(c.room);
        EXPECT_EQ(client, c.client) << c.room.width() << "x" << c.room.height();
        const QSize picture = ClientLayout::forClientSize(client).picture.size();
        EXPECT_EQ(picture.width() * 9, picture.height() * 16);
    }
}

TEST(MainWindowStart, FitsA1280By720PictureUnderTheStripInTheNoDeviceState) {
    CpreviewDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tavelin Application"));
    EXPECT_EQ(dlg.size(), QSize(1280, 790));
    EXPECT_FALSE(dlg.IsMax());
    EXPECT_FALSE(dlg.windowIcon().isNull());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(child(dlg, "picture1003")->geometry(), QRect(0, 70, 1280, 720));
    EXPECT_TRUE(child(dlg, "picture1003")->isVisible());
    EXPECT_FALSE(child(dlg, "videoList1000")->isVisible());
    EXPECT_FALSE(child(dlg, "audioList1002")->isVisible());
    EXPECT_FALSE(child(dlg, "deviceGroup1001")->isVisible());
}

} // namespace
