#include "app/CpreviewApp.h"

#include "app/AccessibleWidgets.h"
#include "app/CommandLine.h"
#include "app/CpreviewDlg.h"
#include "app/ReadableStyle.h"
#include "app/SingleInstance.h"
#include "app/Strings.h"
#include "app/TerminationSignals.h"
#include "app/WaylandActivation.h"
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The window whose profile is saved when the toolkit ends the process itself (the display
// connection broke): its exit runs the handlers registered with atexit, not our own end.
CpreviewDlg* g_window = nullptr;

void saveAtExit() {
    CpreviewDlg* window = std::exchange(g_window, nullptr);
    if (!window)
        return;
    window->SaveAndRelease();
    // The window and all it holds are still on the stack of a loop that will never return:
    // destructors of static objects would pull the ground from under them.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

CpreviewApp::CpreviewApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationVersion(QString::fromUtf8(app::text::kProductVersion));
    // The desktop file's id: the Wayland app id, by which the desktop finds its icon and
    // entry and checks a launcher's activation token.
    setDesktopFileName(QStringLiteral(TAVELIN_APP_ID));
    InstallAccessibleWidgets();
    ReadableStyle::Install();
}

bool CpreviewApp::InitInstance() {
    // main() has answered --help, --version and refused command lines already.
    const platform::Options options = CommandLine(arguments()).options();

    SingleInstance instance;
    // The desktop's token for this start, which the running viewer needs to come to the front.
    switch (instance.claim(WaylandActivation::LaunchToken())) {
    case SingleInstance::Claim::AnotherRuns:
        m_exitStatus = 0;
        return false;
    case SingleInstance::Claim::Failed:
        std::fprintf(stderr, "tavelin: %s\n", qPrintable(instance.error()));
        m_exitStatus = 1;
        return false;
    case SingleInstance::Claim::First:
        break;
    }

    platform::Platform layer(options);
    if (!layer.ok()) {
        std::fprintf(stderr, "tavelin: %s\n", qPrintable(layer.error()));
        m_exitStatus = 1;
        return false;
    }

    WaylandActivation::TakeLaunchToken();
    CpreviewDlg dlg;
    connect(&instance, &SingleInstance::raiseRequested, &dlg, [&dlg](const QString& token) {
        WaylandActivation::PrepareRaise(token);
        dlg.BringToFront();
    });
    const TerminationSignals termination;
    connect(&termination, &TerminationSignals::terminationRequested, &dlg,
            &CpreviewDlg::EndWithoutQuestion);
    g_window = &dlg;
    static const bool registered = std::atexit(saveAtExit) == 0;
    if (!registered)
        qWarning("the profile is not saved if the display connection breaks");
    dlg.exec();
    g_window = nullptr;
    // First, whatever else may be slow to end: a speech service or a recognition gets a
    // moment at most as the window's parts go.
    dlg.SaveAndRelease();
    m_exitStatus = 0;
    return false;
}
