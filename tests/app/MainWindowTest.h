#pragma once
// The main window on a simulated device bus of its own: the base of the tests that drive it.

#include "app/CpreviewDlg.h"
#include "platform/devices/DeviceBus.h"
#include "platform/devices/SimulatedDeviceBus.h"
#include "tests/support/ManualClock.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() { platform::devices::setDeviceBus(&bus); }
    ~MainWindowTest() override {
        dlg.reset(); // the window goes while its bus is still the one it knows
        platform::devices::setDeviceBus(nullptr);
    }

    // The window, built, initialised and shown; the magnifier plugged in first when asked.
    // With a clock its picture watch goes by that (pictureClock, say), not by real time.
    void startWindow(bool plugged, PictureWatchClock* clock = nullptr) {
        if (plugged)
            bus.plug("magnifier");
        dlg = std::make_unique<CpreviewDlg>(nullptr, clock);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }

    platform::sim::SimDeviceState& device() { return *bus.state("magnifier"); }

    platform::devices::SimulatedDeviceBus bus;
    ManualClock pictureClock; // outlives the window that may go by it
    std::unique_ptr<CpreviewDlg> dlg;
};
