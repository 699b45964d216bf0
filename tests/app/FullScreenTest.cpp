// Full screen: F11 and a double-click on the picture toggle it, Escape leaves it before it
// would ask the close question, the strip stays on top, and the fit layout leaves it alone.

#include "tests/app/ExitQuestionWatcher.h"
#include "tests/app/MainWindowTest.h"

#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FullScreen : public MainWindowTest {
protected:
    void SetUp() override { startWindow(false); }
    QWidget* child(const char* name) { return dlg->findChild<QWidget*>(name); }
    bool waitFullScreen(bool on) {
        return QTest::qWaitFor([&] { return dlg->isFullScreen() == on; }, 5000);
    }
    void doubleClickPicture(QPoint at = QPoint(640, 300)) {
        QWidget* target = child("picture1003")->childAt(at);
        QWidget* receiver = target ? target : child("picture1003");
        QTest::mouseDClick(receiver, Qt::LeftButton, {},
                           receiver->mapFrom(child("picture1003"), at));
    }
};

TEST_F(FullScreen, F11TogglesWithTheStripOnTopAndEscapeLeavesWithoutAsking) {
    ExitQuestionWatcher watcher(QMessageBox::Cancel);
    QTest::keyClick(dlg.get(), Qt::Key_F11);
    ASSERT_TRUE(waitFullScreen(true));
    const QSize screen = dlg->screen()->geometry().size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->size() == screen; }, 5000));
    EXPECT_EQ(child("toolbar")->geometry(), QRect(0, 0, screen.width(), 70));
    EXPECT_EQ(child("picture1003")->geometry(), QRect(0, 70, screen.width(), screen.height() - 70));
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    ASSERT_TRUE(waitFullScreen(false));
    EXPECT_EQ(watcher.timesAsked(), 0);
    EXPECT_EQ(dlg->size(), QSize(1280, 790));
    QTest::keyClick(dlg.get(), Qt::Key_Escape); // not full screen: the question
    EXPECT_EQ(watcher.timesAsked(), 1);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(FullScreen, ADoubleClickOnThePictureTogglesItAlsoOverTheLivePicture) {
    doubleClickPicture();
    ASSERT_TRUE(waitFullScreen(true));
    doubleClickPicture();
    ASSERT_TRUE(waitFullScreen(false));
    bus.plug("magnifier"); // the video window now lies over the picture area
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return child("picture1003")->childAt(QPoint(640, 300)) != nullptr; }, 5000));
    doubleClickPicture();
    EXPECT_TRUE(waitFullScreen(true));
}

TEST_F(FullScreen, AnArrivalKeepsTheFullScreenAndLeavingGoesBackToMaximised) {
    dlg->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->IsMax(); }, 5000));
    dlg->ToggleFullScreen();
    ASSERT_TRUE(waitFullScreen(true));
    EXPECT_TRUE(dlg->IsMax()); // kept for the way back
    const QSize full = dlg->screen()->geometry().size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->size() == full; }, 5000));
    bus.plug("magnifier"); // the arrival's fit layout must not shrink it
    QTest::qWait(200);
    EXPECT_TRUE(dlg->isFullScreen());
    EXPECT_EQ(dlg->size(), full);
    dlg->ToggleFullScreen();
    ASSERT_TRUE(waitFullScreen(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->isMaximized(); }, 5000));
}

} // namespace
