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
    dlg.exec();
    m_exitStatus = 0;
    return false;
}
