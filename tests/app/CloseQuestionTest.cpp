// The close question guards every way out: the close request and Escape; Enter does nothing.

#include "app/CpreviewDlg.h"
#include "tests/app/ExitQuestionWatcher.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class CloseQuestion : public testing::Test {
protected:
    void SetUp() override {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
    }

    // Runs the window modally, as the viewer does, and applies `input` once it runs.
    int execWith(const std::function<void()>& input) {
        QTimer::singleShot(0, &dlg, input);
        // However the test goes wrong, the modal run ends.
        QTimer::singleShot(20000, &dlg, [this] { dlg.done(-1); });
        return dlg.exec();
    }

    CpreviewDlg dlg;
};

TEST_F(CloseQuestion, AsksWithTheExitTextsAndCancelKeepsTheWindow) {
    ExitQuestionWatcher watcher(QMessageBox::Cancel);
    EXPECT_FALSE(dlg.close());
    EXPECT_EQ(watcher.timesAsked(), 1);
    EXPECT_EQ(watcher.lastTitle(), QStringLiteral("Exit"));
    EXPECT_EQ(watcher.lastText(), QStringLiteral("Are you sure you want to exit system?"));
    EXPECT_EQ(watcher.lastButtons(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(CloseQuestion, OkEndsTheModalRunWithResultTwo) {
    ExitQuestionWatcher watcher(QMessageBox::Ok);
    EXPECT_EQ(execWith([this] { dlg.close(); }), CpreviewDlg::kExitResult);
    EXPECT_EQ(watcher.timesAsked(), 1);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(CloseQuestion, CancelThenOkAsksTwiceAndEndsOnce) {
    auto watcher = std::make_unique<ExitQuestionWatcher>(QMessageBox::Cancel);
    const int result = execWith([&] {
        dlg.close();
        EXPECT_TRUE(dlg.isVisible());
        watcher = std::make_unique<ExitQuestionWatcher>(QMessageBox::Ok);
        dlg.close();
    });
    EXPECT_EQ(result, CpreviewDlg::kExitResult);
}

TEST_F(CloseQuestion, EscapeAsksAndCancelKeepsTheWindow) {
    ExitQuestionWatcher watcher(QMessageBox::Cancel);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(watcher.timesAsked(), 1);
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(CloseQuestion, EscapeThenOkEndsTheModalRun) {
    ExitQuestionWatcher watcher(QMessageBox::Ok);
    EXPECT_EQ(execWith([this] { QTest::keyClick(&dlg, Qt::Key_Escape); }),
              CpreviewDlg::kExitResult);
    EXPECT_EQ(watcher.timesAsked(), 1);
}

TEST_F(CloseQuestion, CtrlQAsksAsTheCloseButtonDoes) {
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        ExitQuestionWatcher watcher(answer);
        dlg.activateWindow(); // a box that went took the activation with it
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(watcher.timesAsked(), 1);
        EXPECT_EQ(watcher.lastText(), QStringLiteral("Are you sure you want to exit system?"));
        EXPECT_EQ(dlg.isVisible(), answer == QMessageBox::Cancel);
    }
    EXPECT_EQ(dlg.result(), CpreviewDlg::kExitResult);
}

TEST_F(CloseQuestion, EnterNeitherAsksNorEnds) {
    ExitQuestionWatcher watcher(QMessageBox::Ok); // would end the run if anything asked
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(&dlg, key);
        QTest::qWait(50);
    }
    EXPECT_EQ(watcher.timesAsked(), 0);
    EXPECT_TRUE(dlg.isVisible());
}

} // namespace
