// m_IsMax follows the real window state, with one trace line per change.

#include "app/CpreviewDlg.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Step {
    const char* what;
    Qt::WindowStates state;
    bool isMax;
    const char* trace; // what this step adds to the trace
};

// The trace as written so far to a temporary file.
class TraceFile {
public:
    TraceFile() : m_file(std::tmpfile()) {}
    ~TraceFile() {
        if (m_file != nullptr) {
            std::fclose(m_file);
        }
    }
    std::FILE* get() const { return m_file; }
    std::string text() const {
        std::string result;
        std::rewind(m_file);
        for (int c = std::fgetc(m_file); c != EOF; c = std::fgetc(m_file)) {
            result += static_cast<char>(c);
        }
        return result;
    }

private:
    std::FILE* m_file;
};

void runSteps(std::initializer_list<Step> steps) {
    TraceFile trace;
    ASSERT_NE(trace.get(), nullptr);
    CpreviewDlg dlg;
    dlg.SetTraceOutput(trace.get());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    std::string expected;
    for (const Step& step : steps) {
        dlg.setWindowState(step.state);
        QCoreApplication::processEvents();
        expected += step.trace;
        EXPECT_EQ(dlg.IsMax(), step.isMax) << step.what;
        EXPECT_EQ(trace.text(), expected) << step.what;
    }
}

TEST(MaximisedFlag, MaximiseSetsItAndRestoreClearsIt) {
    runSteps({
        {"maximise", Qt::WindowMaximized, true, "--maximize----1\n"},
        {"restore", Qt::WindowNoState, false, "---restore---0\n"},
        {"maximise again", Qt::WindowMaximized, true, "--maximize----1\n"},
    });
}

TEST(MaximisedFlag, MinimisingAndRestoringAMaximisedWindowKeepsItSet) {
    runSteps({
        {"maximise", Qt::WindowMaximized, true, "--maximize----1\n"},
        {"minimise, still maximised", Qt::WindowMinimized | Qt::WindowMaximized, true, ""},
        {"back to maximised", Qt::WindowMaximized, true, ""},
        {"minimise alone", Qt::WindowMinimized, true, ""},
        {"back from the taskbar", Qt::WindowMaximized, true, ""},
        {"restore", Qt::WindowNoState, false, "---restore---0\n"},
    });
}

TEST(MaximisedFlag, MinimisingANormalWindowLeavesItClear) {
    runSteps({
        {"minimise", Qt::WindowMinimized, false, ""},
        {"restore", Qt::WindowNoState, false, ""},
    });
}

TEST(MaximisedFlag, MaximisedWindowRunsTheChildLayoutAtItsNewSize) {
    CpreviewDlg dlg;
    dlg.SetTraceOutput(nullptr);
    dlg.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTRY_VERIFY(dlg.IsMax());
    auto* strip = dlg.findChild<QWidget*>(QStringLiteral("toolbar"));
    auto* picture = dlg.findChild<QWidget*>(QStringLiteral("picture1003"));
    ASSERT_TRUE(strip && picture);
    EXPECT_EQ(strip->geometry(), QRect(0, 0, dlg.width(), 70));
    EXPECT_EQ(picture->geometry(), QRect(0, 70, dlg.width(), dlg.height() - 70));
}

} // namespace
