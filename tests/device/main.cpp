// Runs the device tests inside one QApplication on the offscreen platform, with the media
// layer's classes registered.

#include "platform/media/MediaClasses.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::media::registerMediaClasses();
    return RUN_ALL_TESTS();
}
