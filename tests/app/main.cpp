// Runs the widget tests inside one QApplication, as the viewer runs its windows.

#include "app/AccessibleWidgets.h"
#include "app/ReadableStyle.h"
#include "capture/CaptureProfile.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A window keeps its size, place and state in the profile; each test starts without them,
// also when the tests run in one process.
class FreshProfile : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        QFile::remove(CaptureProfile::defaultPath());
    }
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Also when ctest lists the tests, which it does without the tests' environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVELIN_APP_TEST_SCREEN);
    }
    // The windows save their profile; never into the user's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    InstallAccessibleWidgets();
    ReadableStyle::Install();
    // The simulated bus with nothing attached: the window runs as without a magnifier.
    platform::Options options;
    options.simulate = true;
    options.simUnplugged = true;
    platform::Platform platform(options);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshProfile);
    return RUN_ALL_TESTS();
}
