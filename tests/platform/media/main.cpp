// Test entry: widgets on the offscreen platform, the simulated magnifier on the device bus.
#include "platform/devices/SimulatedDeviceBus.h"
#include "platform/media/MediaClasses.h"
#include "platform/sim/SimSourceRegistration.h"
#include "tests/platform/media/MediaTestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    platform::devices::SimulatedDeviceBus bus;
    bus.plug("magnifier");
    platform::devices::setDeviceBus(&bus);
    mediatest::setBus(&bus);
    platform::media::registerMediaClasses();
    platform::sim::registerSimSource(); // some tests describe pipelines with it
    const int result = RUN_ALL_TESTS();
    platform::devices::setDeviceBus(nullptr);
    return result;
}
