// Test entry: an application for the reader's queued results and the picture plugins.

#include <QGuiApplication>

#include <gtest/gtest.h>

void releaseSharedReader();

int main(int argc, char** argv) {
    // No screen is needed, also not when the tests are only being listed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    releaseSharedReader();
    return failed;
}
