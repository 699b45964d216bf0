// What the window shows and says of the magnifier is what the device holds: values of an
// earlier device never stay, the zoom keeps to the steps the device takes, a refused setting
// is put back and told, the device's own changes of colour and hand are followed, and each
// answer to a key that does nothing is shown as well as said. The real window, engine and
// pipeline with the simulated magnifier.

#include "app/DeviceConnected.h"
#include "app/PictureNotice.h"
#include "device/CommandIds.h"
#include "device/CommandToolbar.h"
#include "res/resource.h"
#include "tests/app/MainWindowTest.h"
#include "tests/support/LogCapture.h"

#include <QApplication>
#include <QComboBox>
#include <QLoggingCategory>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace device;
using platform::sim::Fault;
using platform::sim::Property;

class DeviceTruth : public MainWindowTest {
protected:
    void SetUp() override {
        QLoggingCategory::setFilterRules(QStringLiteral("tavelin.spoken.debug=true"));
    }
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }

    void start(bool plugged = true) {
        ASSERT_NO_FATAL_FAILURE(startWindow(plugged));
        dlg->activateWindow();
        QApplication::setActiveWindow(dlg.get());
    }
    CommandToolbar* toolbar() { return dlg->findChild<CommandToolbar*>(); }
    int picture(int slot) { return toolbar()->Image(slot); }
    QString name(int id) { return toolbar()->Button(id)->accessibleName(); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(dlg.get(), k, modifiers);
    }
    bool waitFor(const std::function<bool()>& done, int ms = 5000) {
        return QTest::qWaitFor(done, ms);
    }
    // The large-print answer over the picture, while it shows.
    QString shown() {
        auto* notice = dlg->findChild<PictureNotice*>("deviceNotice");
        return notice && notice->isVisible() ? notice->text() : QString();
    }
    int saidTimes(const std::string& text) {
        const auto all = log.said();
        return static_cast<int>(std::count(all.begin(), all.end(), text));
    }
    void replug() {
        bus.unplug("magnifier");
        ASSERT_TRUE(waitFor([] { return !g_deviceConnected; }));
        bus.plug("magnifier");
        ASSERT_TRUE(waitFor([] { return g_deviceConnected; }));
    }

    testsupport::LogCapture log;
};

TEST_F(DeviceTruth, ALockedModelsFlagGoesWithItAndItsRefusalIsShown) {
    device().setValue(Property::Gamma, 5);
    start();
    key(Qt::Key_M);
    const std::string locked = "This magnifier model does not allow this setting.";
    EXPECT_EQ(shown().toStdString(), locked);
    EXPECT_EQ(saidTimes(locked), 1);
    device().setValue(Property::Gamma, 0);
    ASSERT_NO_FATAL_FAILURE(replug());
    key(Qt::Key_M);
    EXPECT_EQ(device().writes(Property::Zoom), 1u) << "M works on the normal device";
    // Without a device, the answer is shown too.
    bus.unplug("magnifier");
    ASSERT_TRUE(waitFor([] { return !g_deviceConnected; }));
    key(Qt::Key_C);
    EXPECT_EQ(shown(), QStringLiteral("No magnifier is connected."));
}

TEST_F(DeviceTruth, MagnificationKeepsToTheStepsTheDeviceTakes) {
    device().setRange(Property::Zoom, {0, 3, 0});
    device().setValue(Property::Zoom, 2);
    start();
    std::vector<int32_t> sent;
    for (int press = 0; press < 5; ++press) {
        key(Qt::Key_M);
        sent.push_back(device().value(Property::Zoom));
        EXPECT_EQ(picture(kRatioSlot), res::IDB_ZOOM_4X + sent.back());
    }
    EXPECT_EQ(sent, (std::vector<int32_t>{3, 0, 1, 2, 3}));
    EXPECT_EQ(shown(), QString()) << "nothing was refused";
    // Ctrl+Plus and Ctrl+Minus step without going round; the end is said once.
    log.clear();
    for (int press = 0; press < 3; ++press)
        key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(device().value(Property::Zoom), 3);
    EXPECT_EQ(saidTimes("Magnification 8x"), 1);
    for (int press = 0; press < 5; ++press)
        key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(device().value(Property::Zoom), 0);
    EXPECT_EQ(saidTimes("Magnification 4x"), 2) << "the step reached, and the end once";
    // A value the device set itself outside its range is shown as what it is.
    device().setValue(Property::Zoom, 5);
    ASSERT_TRUE(waitFor([&] { return picture(kRatioSlot) == res::IDB_ZOOM_12X; }));
    key(Qt::Key_M);
    EXPECT_EQ(device().value(Property::Zoom), 0);
}

TEST_F(DeviceTruth, ARefusedSettingIsPutBackShownAndSaid) {
    device().setValue(Property::Zoom, 1);
    device().setValue(Property::Brightness, 1);
    start();
    device().setFault(Fault::WriteError, true);
    const std::string refused = "The magnifier did not accept this setting.";
    struct Case {
        Qt::Key key;
        std::function<void()> check;
    };
    for (const Case& c : {Case{Qt::Key_M,
                               [&] {
                                   EXPECT_EQ(picture(kRatioSlot), res::IDB_ZOOM_5X);
                                   EXPECT_EQ(dlg->Status().m_nRatio, 1);
                               }},
                          Case{Qt::Key_C, [&] {
                                   EXPECT_EQ(name(ID_COLOR_IMAGE),
                                             QStringLiteral("Color image, black on white"));
                                   EXPECT_EQ(dlg->Status().m_nColor, 1);
                               }}}) {
        log.clear();
        key(c.key);
        c.check();
        EXPECT_EQ(shown().toStdString(), refused);
        EXPECT_EQ(log.said(), std::vector<std::string>{refused});
    }
    // The poll finds nothing to correct: nothing more is said.
    log.clear();
    const uint64_t reads = device().reads(Property::Zoom);
    ASSERT_TRUE(waitFor([&] { return device().reads(Property::Zoom) >= reads + 2; }));
    EXPECT_EQ(log.said(), std::vector<std::string>{});
    device().setFault(Fault::WriteError, false);
}

TEST_F(DeviceTruth, TheHandsWaitHoldsNoKeyAndEndsWithTheDevice) {
    start();
    const uint64_t starts = device().streamStarts();
    key(Qt::Key_R);
    // Back at once; the stream starts again a moment later.
    EXPECT_EQ(device().streamStarts(), starts);
    ASSERT_TRUE(waitFor([&] { return device().streamStarts() == starts + 1; }));
    // Unplugged during the wait, no stream is started for a device that is gone.
    key(Qt::Key_R);
    bus.unplug("magnifier");
    ASSERT_TRUE(waitFor([] { return !g_deviceConnected; }));
    QTest::qWait(300);
    EXPECT_EQ(device().streamStarts(), starts + 1);
}

TEST_F(DeviceTruth, TheHiddenDeviceListsHoldEachDeviceOnce) {
    bus.plug("webcam");
    start();
    auto* videos = dlg->findChild<QComboBox*>("videoList1000");
    const int listed = videos->count();
    ASSERT_GE(listed, 2);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(replug());
    EXPECT_EQ(videos->count(), listed);
}

// The colour mode and the hand changed on the device: followed by the poll, or at once where
// the device reports its changes.
class DeviceSide : public DeviceTruth, public testing::WithParamInterface<bool> {};

TEST_P(DeviceSide, ColourAndHandChangedOnTheDeviceAreShownAndSaidOnce) {
    device().setReportsChanges(GetParam());
    start();
    device().setValue(Property::Brightness, 2);
    ASSERT_TRUE(waitFor(
        [&] { return name(ID_COLOR_IMAGE) == QStringLiteral("Color image, white on black"); }));
    EXPECT_EQ(shown(), QStringLiteral("White on black"));
    device().setValue(Property::Backlight, 1);
    ASSERT_TRUE(waitFor([&] { return picture(kHandSlot) == res::IDB_HAND_R; }));
    EXPECT_EQ(dlg->Status().m_nHand, 1);
    EXPECT_EQ(shown(), QStringLiteral("Right hand"));
    // A few polls later, each change was said once.
    const uint64_t reads = device().reads(Property::Brightness);
    ASSERT_TRUE(waitFor([&] { return device().reads(Property::Brightness) >= reads + 2; }));
    EXPECT_EQ(saidTimes("White on black"), 1);
    EXPECT_EQ(saidTimes("Right hand"), 1);
    EXPECT_EQ(device().writes(Property::Brightness) + device().writes(Property::Backlight), 0u);
    // What was shown of the device goes with it: the lost connection shows whole.
    device().setValue(Property::Backlight, 0);
    ASSERT_TRUE(waitFor([&] { return shown() == QStringLiteral("Left hand"); }));
    bus.unplug("magnifier");
    ASSERT_TRUE(waitFor([] { return !g_deviceConnected; }));
    EXPECT_EQ(shown(), QString());
}

INSTANTIATE_TEST_SUITE_P(Reports, DeviceSide, testing::Bool(),
                         [](const auto& info) { return info.param ? "Reported" : "Polled"; });

} // namespace
