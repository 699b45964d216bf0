// The window's size, place and maximised state in the profile: taken back where they fit the
// screen, the centred design size otherwise, and saved as the window closes.

#include "capture/CaptureProfile.h"
#include "tests/app/MainWindowTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void writeViewerKeys(const std::vector<std::string>& lines) {
    const QString path = CaptureProfile::defaultPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[viewer]\n");
    for (const std::string& line : lines)
        file.write((line + "\n").c_str());
}

int viewerKey(const char* key) {
    return CaptureProfile(CaptureProfile::defaultPath(), CaptureProfile::kViewerSection)
        .readInt(key, -1);
}

// Where the fit layout puts a window on the 1920x1080 test screen, with its 2-pixel frame.
const QRect kCentred(322, 147, 1280, 790);

class WindowMemory : public MainWindowTest {};

TEST_F(WindowMemory, APlaceOnTheScreenComesBack) {
    writeViewerKeys({"Left=100", "Top=50", "Width=900", "Height=560"});
    startWindow(false);
    EXPECT_EQ(dlg->geometry(), QRect(100, 50, 900, 560));
    EXPECT_FALSE(dlg->IsMax());
    auto* picture = dlg->findChild<QWidget*>(QStringLiteral("picture1003"));
    EXPECT_EQ(picture->geometry(), QRect(0, 70, 900, 490));
}

TEST_F(WindowMemory, AMaximisedWindowComesBackMaximised) {
    writeViewerKeys({"Maximized=1"});
    startWindow(false);
    EXPECT_TRUE(dlg->IsMax());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->size() == QSize(1916, 1076); }));
    auto* strip = dlg->findChild<QWidget*>(QStringLiteral("toolbar"));
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 1916, 70));
}

TEST_F(WindowMemory, APlaceThatDoesNotFitOrIsNoNumberGivesTheCentredWindow) {
    const std::vector<std::vector<std::string>> cases = {
        {"Left=1500", "Top=100", "Width=900", "Height=560"}, // half off the screen
        {"Left=-950", "Top=100", "Width=900", "Height=560"}, // a monitor on the left, gone
        {"Left=0", "Top=0", "Width=1921", "Height=600"},     // wider than the screen
        {"Left=10", "Top=10", "Width=-900", "Height=-560"},  // negative
        {"Left=10", "Top=10", "Width=100", "Height=60"},     // too small to use
        {"Left=2147483647", "Top=0", "Width=2147483647", "Height=2147483647"},
        {"Left=-2147483647", "Top=-2147483647", "Width=900", "Height=560"},
        {"Left=ten", "Top=", "Width=nine hundred", "Height=5e2", "Maximized=yes"},
    };
    for (const auto& lines : cases) {
        SCOPED_TRACE(lines.front() + " " + lines[2]);
        writeViewerKeys(lines);
        startWindow(false);
        EXPECT_EQ(dlg->geometry(), kCentred);
        EXPECT_FALSE(dlg->IsMax());
        dlg.reset();
    }
}

TEST_F(WindowMemory, AMoveJustBeforeTheEndIsSavedAsTheWindowCloses) {
    startWindow(false);
    // The first move here is taken for the window manager's framing, which centres again.
    dlg->move(10, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->pos() != QPoint(10, 10); }));
    dlg->setGeometry(60, 40, 1000, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->geometry() == QRect(60, 40, 1000, 600); }));
    dlg->done(CpreviewDlg::kExitResult); // before the timer of a finished move runs out
    EXPECT_EQ(viewerKey("Left"), 60);
    EXPECT_EQ(viewerKey("Top"), 40);
    EXPECT_EQ(viewerKey("Width"), 1000);
    EXPECT_EQ(viewerKey("Height"), 600);
}

TEST_F(WindowMemory, TheFittedWindowWritesNothing) {
    startWindow(false);
    ASSERT_EQ(dlg->geometry(), kCentred);
    QTest::qWait(700); // longer than a finished move waits
    dlg->done(CpreviewDlg::kExitResult);
    for (const char* key : {"Left", "Top", "Width", "Height", "Maximized"})
        EXPECT_EQ(viewerKey(key), -1) << key;
}

// Qt's offscreen platform, like some X11 window managers, gives a window its maximised or full
// screen rectangle before it tells it the new state, and the way back before the normal state:
// that rectangle, seen in the normal state, is never the normal size.
TEST_F(WindowMemory, TheRectangleOfAnotherStateIsNotTakenForTheNormalSize) {
    struct Case {
        const char* name;
        void (QWidget::*enter)();
    };
    for (const Case& c : {Case{"maximised", &QWidget::showMaximized},
                          Case{"full screen", &QWidget::showFullScreen}}) {
        SCOPED_TRACE(c.name);
        startWindow(false);
        dlg->move(10, 10); // taken for the framing, which centres again
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->pos() != QPoint(10, 10); }));
        dlg->setGeometry(100, 50, 900, 560);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->geometry() == QRect(100, 50, 900, 560); }));
        (dlg.get()->*c.enter)(); // at once: before a finished move is written
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->width() > 1900; }));
        QTest::qWait(100);
        dlg->showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->windowState() == Qt::WindowNoState; }));
        dlg->done(CpreviewDlg::kExitResult); // before Qt may have the normal geometry back
        EXPECT_EQ(viewerKey("Width"), 900);
        EXPECT_EQ(viewerKey("Height"), 560);
        dlg.reset();
        QFile::remove(CaptureProfile::defaultPath());
    }
}

} // namespace
