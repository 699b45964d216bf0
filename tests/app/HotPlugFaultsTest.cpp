// Hot-plug as a hostile tester tries it, on the real main window, engine and pipeline with
// the simulated devices: a second magnifier taking over, and error boxes during replugs.

#include "app/DeviceConnected.h"
#include "app/PictureWatch.h"
#include "device/CReadingDlg.h"
#include "device/CommandIds.h"
#include "device/CommandToolbar.h"
#include "device/ReadingGeometry.h"
#include "res/resource.h"
#include "tests/app/MainWindowTest.h"
#include "tests/support/LogCapture.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using platform::sim::Fault;
using platform::sim::Property;

class HotPlugFaults : public MainWindowTest {
protected:
    // The devices are plugged (or not) by the test itself.
    void start() { startWindow(false); }

    bool waitFor(const std::function<bool()>& done, int ms = 10000) {
        return QTest::qWaitFor(done, ms);
    }

    // The engine's warning boxes on the screen.
    static int errorBoxes() {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("captureError") && w->isVisible())
                ++shown;
        return shown;
    }
};

TEST_F(HotPlugFaults, WhenTheStreamingMagnifierGoesTheSecondOneIsPreviewed) {
    bus.plug("magnifier");
    bus.plug("magnifier2");
    start();
    ASSERT_TRUE(waitFor([&] { return bus.state("magnifier")->frames() > 0; }));
    ASSERT_EQ(bus.state("magnifier2")->frames(), 0u) << "the first magnifier is the one chosen";
    bus.unplug("magnifier");
    EXPECT_TRUE(waitFor([&] { return bus.state("magnifier2")->frames() > 5; }))
        << "the picture of the magnifier that went away stayed on the screen";
    EXPECT_TRUE(g_deviceConnected);
    // The one left goes too: now there is no magnifier and the lost picture shows.
    bus.unplug("magnifier2");
    EXPECT_TRUE(waitFor([&] { return !g_deviceConnected; }));
}

TEST_F(HotPlugFaults, ABusyDeviceReplugged100TimesLeavesOneBoxAndItsRemovalClosesIt) {
    bus.state("magnifier")->setFault(Fault::Busy, true);
    bus.plug("magnifier");
    start();
    ASSERT_TRUE(waitFor([] { return errorBoxes() == 1; }));
    int most = 0;
    for (int i = 0; i < 100; ++i) {
        bus.unplug("magnifier");
        bus.plug("magnifier");
        QTest::qWait(1);
        most = std::max(most, errorBoxes());
    }
    ASSERT_TRUE(waitFor([] { return errorBoxes() == 1; }));
    EXPECT_LE(most, 1) << "the same message was stacked";
    bus.unplug("magnifier");
    EXPECT_TRUE(waitFor([] { return errorBoxes() == 0; }))
        << "a box about the graph of a device that went away stayed";
    bus.state("magnifier")->setFault(Fault::Busy, false);
}

TEST_F(HotPlugFaults, RetriesOfAStreamThatStoppedShowNoBoxAndEndWhenFramesComeBack) {
    // The device stays attached but its stream dies at once, before the first frame, at
    // every start: what a restart meets on a device that stopped answering. The watch goes
    // by the test's clock; the window and its pipeline run for real between its looks.
    bus.plug("magnifier");
    startWindow(false, &pictureClock);
    ASSERT_TRUE(waitFor([&] { return bus.state("magnifier")->frames() > 5; }));
    int most = 0;
    // One look of the watch, then time for the window to answer it.
    auto look = [&](int realMs) {
        pictureClock.Advance(PictureWatch::kLookEveryMs);
        QTest::qWait(realMs);
        most = std::max(most, errorBoxes());
    };
    const uint64_t starts = bus.state("magnifier")->streamStarts();
    bus.state("magnifier")->setFault(Fault::Vanish, true);
    auto* notice = dlg->findChild<QWidget*>("noPicture");
    ASSERT_TRUE(waitFor([&] {
        look(20);
        return notice->isVisible();
    }));
    // Restarts 1, 2 and 4 s after the stall, each one's failure seen before the next.
    for (qint64 ms = 0; ms < 7000; ms += PictureWatch::kLookEveryMs)
        look(20);
    EXPECT_TRUE(waitFor([&] {
        most = std::max(most, errorBoxes());
        return bus.state("magnifier")->streamStarts() >= starts + 3;
    })) << "no restarts were made: "
        << bus.state("magnifier")->streamStarts() - starts;
    QTest::qWait(200); // a box would come with the last restart's failure
    most = std::max(most, errorBoxes());
    EXPECT_EQ(most, 0) << "a restart on the user's behalf showed a box";
    bus.state("magnifier")->setFault(Fault::Vanish, false);
    const uint64_t frames = bus.state("magnifier")->frames();
    // Up to the next restart (8 s of the clock later), then looks far enough apart that
    // live frames always fall between two of them.
    EXPECT_TRUE(waitFor(
        [&] {
            look(bus.state("magnifier")->frames() > frames ? 50 : 10);
            return bus.state("magnifier")->frames() > frames + 5 && !notice->isVisible();
        },
        20000));
    EXPECT_EQ(most, 0);
}

// What is told to a screen reader while it lives, as QT_LOGGING_RULES would log it.
class SpokenLog {
public:
    SpokenLog() { QLoggingCategory::setFilterRules(QStringLiteral("tavelin.spoken.debug=true")); }
    ~SpokenLog() { QLoggingCategory::setFilterRules(QString()); }
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& text : m_log.said())
            n += text.find(part) != std::string::npos;
        return n;
    }
    std::string all() const {
        std::string out;
        for (const std::string& text : m_log.said())
            out += text + "\n";
        return out;
    }

private:
    testsupport::LogCapture m_log;
};

TEST_F(HotPlugFaults, AnUnplugIsToldAsTheRemovalAndAStallStillAsNoPicture) {
    // What the real driver does at every unplug: the stream fails, and its removal follows
    // a moment later. The watch goes by the test's clock, the window and pipeline for real.
    const SpokenLog spoken;
    bus.plug("magnifier");
    startWindow(false, &pictureClock);
    ASSERT_TRUE(waitFor([&] { return device().frames() > 5; }));
    auto* notice = dlg->findChild<QWidget*>("noPicture");
    bool seen = false;
    auto look = [&] {
        pictureClock.Advance(PictureWatch::kLookEveryMs);
        QTest::qWait(20);
        seen = seen || notice->isVisible();
    };
    device().setFault(Fault::Vanish, true);
    // Time for the failure to reach the window; half a second of the watch's clock with it.
    waitFor([&] { return notice->isVisible(); }, 1500);
    look();
    look();
    bus.unplug("magnifier");
    ASSERT_TRUE(waitFor([] { return !g_deviceConnected; }));
    for (qint64 ms = 0; ms < 10000; ms += PictureWatch::kLookEveryMs)
        look();
    EXPECT_FALSE(seen) << "the unplug showed the no-picture notice";
    EXPECT_EQ(spoken.count("No picture"), 0) << spoken.all();
    EXPECT_EQ(spoken.count("The device connection is lost."), 1);

    // The same failure with the device staying attached: a stall, told within about 2 s,
    // its heading a sentence of its own when heard.
    bus.plug("magnifier");
    ASSERT_TRUE(waitFor([&] { return g_deviceConnected && device().streamStarts() > 1; }));
    waitFor([&] { return notice->isVisible(); }, 1500); // the failure on the way
    qint64 waited = 0;
    for (; !notice->isVisible() && waited < 10000; waited += PictureWatch::kLookEveryMs)
        look();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_LE(waited, 2000);
    EXPECT_EQ(spoken.count("No picture from the magnifier. Check its cable"), 1) << spoken.all();
    device().setFault(Fault::Vanish, false);
}

// A device that answers absurd values for every property: the window runs, the buttons show
// valid pictures and the reading aids stay inside the picture.
class AbsurdValues : public HotPlugFaults, public testing::WithParamInterface<int32_t> {};

TEST_P(AbsurdValues, GiveValidPicturesAndAidsInsideThePicture) {
    for (Property p : {Property::Zoom, Property::Brightness, Property::Backlight, Property::Gamma,
                       Property::Hue, Property::Saturation})
        bus.state("magnifier")->setValue(p, GetParam());
    bus.plug("magnifier");
    start();
    ASSERT_TRUE(waitFor([] { return g_deviceConnected; }));
    auto* toolbar = dlg->findChild<CommandToolbar*>();
    const int zoom = toolbar->Image(device::kRatioSlot);
    EXPECT_TRUE(zoom >= res::IDB_ZOOM_4X && zoom <= res::IDB_ZOOM_4X + 6) << zoom;
    const int hand = toolbar->Image(device::kHandSlot);
    EXPECT_TRUE(hand == res::IDB_HAND_L || hand == res::IDB_HAND_R) << hand;
    EXPECT_EQ(dlg->Status().m_nHand, GetParam() & 1);
    auto* overlay = dlg->findChild<CReadingDlg*>();
    const auto rects = device::readingRects(overlay->width(), overlay->height(), overlay->m_fMask,
                                            overlay->m_fLine);
    for (const auto& rect : {rects.top, rects.bottom, rects.line}) {
        if (rect) {
            EXPECT_TRUE(overlay->rect().contains(*rect) || rect->isEmpty());
        }
    }
    overlay->repaint(); // painting what it holds must not fail either
    bus.unplug("magnifier");
}

INSTANTIATE_TEST_SUITE_P(Values, AbsurdValues,
                         testing::Values(-1, 0x7fffffff, int32_t(0x80000000), 255, 4096));

TEST_F(HotPlugFaults, ADeviceWhoseEveryReadFailsKeepsTheDefaultsAndNoAids) {
    bus.state("magnifier")->setFault(Fault::ReadError, true);
    bus.plug("magnifier");
    start();
    ASSERT_TRUE(waitFor([] { return g_deviceConnected; }));
    EXPECT_EQ(dlg->Status().m_nRatio, 4);
    EXPECT_EQ(dlg->Status().m_nColor, 0);
    EXPECT_FALSE(dlg->Status().m_bLocked);
    EXPECT_FALSE(dlg->findChild<CReadingDlg*>()->isVisible()) << "aids the device never sent";
    bus.state("magnifier")->setFault(Fault::ReadError, false);
    bus.unplug("magnifier");
}

} // namespace
