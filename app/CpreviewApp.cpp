#include "app/CpreviewApp.h"

#include "app/AccessibleWidgets.h"
#include "app/CpreviewDlg.h"
#include "app/ReadableStyle.h"
#include "app/SingleInstance.h"
#include "app/Strings.h"
#include "app/TerminationSignals.h"
#include "platform/Platform.h"

#include <QCommandLineParser>

#include <cstdio>

namespace {

platform::Options ParseCommandLine(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Viewer for the USB video magnifier."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(
        QStringLiteral("simulate"), QStringLiteral("Use simulated devices instead of real ones."));
    const QCommandLineOption simUnplugged(
        QStringLiteral("sim-unplugged"),
        QStringLiteral("With --simulate: start with no magnifier attached."));
    const QCommandLineOption simControl(
        QStringLiteral("sim-control"),
        QStringLiteral("With --simulate: UNIX socket of the simulator's control channel."),
        QStringLiteral("PATH"));
    parser.addOptions({simulate, simUnplugged, simControl});
    parser.process(app); // --help, --version and bad options end the process here

    platform::Options options;
    options.simulate = parser.isSet(simulate);
    options.simUnplugged = parser.isSet(simUnplugged);
    options.simControlPath = parser.value(simControl);
    return options;
}

} // namespace

CpreviewApp::CpreviewApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationVersion(QString::fromUtf8(app::text::kProductVersion));
    InstallAccessibleWidgets();
    ReadableStyle::Install();
}

bool CpreviewApp::InitInstance() {
    // Parsed first so that --help and --version answer even while a viewer runs.
    const platform::Options options = ParseCommandLine(*this);

    SingleInstance instance;
    switch (instance.claim()) {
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

    CpreviewDlg dlg;
    connect(&instance, &SingleInstance::raiseRequested, &dlg, &CpreviewDlg::BringToFront);
    const TerminationSignals termination;
    connect(&termination, &TerminationSignals::terminationRequested, &dlg,
            &CpreviewDlg::EndWithoutQuestion);
    dlg.exec();
    m_exitStatus = 0;
    return false;
}
