// m_IsMax follows the real window state, with one trace line per change (a debug category).

#include "app/CpreviewDlg.h"

#include <QTest>
#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <cstring>
#include <string>

namespace {

struct Step {
    const char* what;
    Qt::WindowStates state;
    bool isMax;
    const char* trace; // what this step adds to the trace
};

// The window-state trace lines logged while it lives, each with its newline; the category is
// switched on for that time, as QT_LOGGING_RULES would.
class TraceLog {
public:
    TraceLog() {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("tavelin.window.debug=true"));
        m_previous = qInstallMessageHandler(&TraceLog::collect);
    }
    ~TraceLog() {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    std::string text() const { return s_lines; }

private:
    static void collect(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (std::strcmp(context.category, "tavelin.window") == 0)
            s_lines += message.toStdString() + "\n";
    }
    static inline std::string s_lines;
    QtMessageHandler m_previous = nullptr;
};

void runSteps(std::initializer_list<Step> steps) {
    const TraceLog trace;
    CpreviewDlg dlg;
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
