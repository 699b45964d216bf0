// The status read, the three commands and the poll's read against the simulated magnifier,
// through the real capture engine and its filter's property interfaces.

#include "device/StatusProtocol.h"
#include "platform/media/MediaEvent.h"
#include "tests/capture/EngineFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

using device::DeviceStatus;
using platform::sim::Fault;
using platform::sim::Property;

constexpr Property kAll[] = {Property::Zoom,  Property::Brightness, Property::Backlight,
                             Property::Gamma, Property::Hue,        Property::Saturation};

class Protocol : public EngineTest {
protected:
    void SetUp() override {
        bus.plug("magnifier");
        initialize();
    }
    platform::sim::SimDeviceState& device() { return *bus.state("magnifier"); }
    void preset(std::initializer_list<std::pair<Property, int32_t>> values) {
        for (const auto& [property, value] : values)
            device().setValue(property, value);
    }
    uint64_t reads(Property p) { return device().reads(p); }
    uint64_t writes(Property p) { return device().writes(p); }

    bool present = true;
    device::StatusProtocol protocol{*engine, [this] { return present; }};
};

TEST_F(Protocol, ReadsEveryValueOnceAsTheWorkedExampleShows) {
    preset({{Property::Gamma, 0},
            {Property::Brightness, 3},
            {Property::Backlight, 1},
            {Property::Hue, 255},
            {Property::Saturation, 10},
            {Property::Zoom, 2}});
    DeviceStatus status;
    const auto aids = protocol.ReadDeviceStatus(status);
    EXPECT_EQ(status.m_nColor, 3);
    EXPECT_EQ(status.m_nHand, 1);
    EXPECT_EQ(status.m_nLine, 255);
    EXPECT_EQ(status.m_nMask, 10);
    EXPECT_EQ(status.m_nRatio, 2);
    EXPECT_FALSE(status.m_bLocked);
    ASSERT_TRUE(aids);
    EXPECT_EQ(aids->mask, 10.0f);
    EXPECT_EQ(aids->line, 255.0f); // the overlay draws the masks only
    for (const Property p : kAll) {
        EXPECT_EQ(reads(p), 1u) << int(p);
        EXPECT_EQ(writes(p), 0u) << int(p); // a read never writes, not even a correction
    }
}

TEST_F(Protocol, ValuesAreMaskedAsTheDeviceMeansThem) {
    struct Case {
        int32_t zoom, hand;
        int ratio, handedness;
    };
    for (const Case c : {Case{0x13, 3, 3, 1}, Case{9, 2, 9, 0}, Case{-1, -1, 15, 1}}) {
        preset({{Property::Zoom, c.zoom}, {Property::Backlight, c.hand}});
        DeviceStatus status;
        protocol.ReadDeviceStatus(status);
        EXPECT_EQ(status.m_nRatio, c.ratio) << c.zoom; // the low four bits, 7..15 kept
        EXPECT_EQ(status.m_nHand, c.handedness) << c.hand;
    }
}

TEST_F(Protocol, ModelMarkerFiveLocksAndNothingElseIsRead) {
    preset({{Property::Gamma, 5}, {Property::Zoom, 1}, {Property::Saturation, 10}});
    DeviceStatus status;
    EXPECT_FALSE(protocol.ReadDeviceStatus(status)); // the overlay is not touched
    EXPECT_TRUE(status.m_bLocked);
    EXPECT_EQ(status.m_nRatio, 4);
    EXPECT_EQ(status.m_nMask, 0);
    EXPECT_EQ(reads(Property::Gamma), 1u);
    for (const Property p : kAll) {
        if (p != Property::Gamma) {
            EXPECT_EQ(reads(p), 0u) << int(p);
        }
    }
    // A normal device read later is a normal device: nothing of the locked one stays.
    preset({{Property::Gamma, 0}});
    protocol.ReadDeviceStatus(status);
    EXPECT_FALSE(status.m_bLocked);
    EXPECT_EQ(status.m_nRatio, 1);
    EXPECT_EQ(status.m_nMask, 10);
}

TEST_F(Protocol, TheOverlayTakesOnlyValuesTheDeviceReported) {
    struct Case {
        int32_t line, mask;
        bool shown;
    };
    for (const Case c :
         {Case{255, 255, false}, Case{30, 255, true}, Case{255, 7, true}, Case{0, 0, true}}) {
        preset({{Property::Hue, c.line}, {Property::Saturation, c.mask}});
        DeviceStatus status;
        const auto aids = protocol.ReadDeviceStatus(status);
        ASSERT_EQ(bool(aids), c.shown) << c.line << "/" << c.mask;
        if (aids) {
            EXPECT_EQ(aids->line, float(c.line));
            EXPECT_EQ(aids->mask, float(c.mask));
        }
    }
    // A device whose every read fails: the fields take their initial values, not those of
    // an earlier device, and no reading aid appears from the initial line 0 and mask 0.
    device().setFault(Fault::ReadError, true);
    DeviceStatus status;
    status.m_nColor = 2;
    status.m_bLocked = true;
    EXPECT_FALSE(protocol.ReadDeviceStatus(status));
    EXPECT_EQ(status.m_nColor, 0);
    EXPECT_FALSE(status.m_bLocked);
    EXPECT_EQ(status.m_nRatio, 4);
    EXPECT_EQ(status.m_nLine, 0);
    EXPECT_EQ(status.m_nMask, 0);
    EXPECT_FALSE(protocol.ReadRatio());
}

TEST_F(Protocol, WithoutTheDeviceNothingIsReadOrSent) {
    present = false;
    DeviceStatus status;
    EXPECT_FALSE(protocol.ReadDeviceStatus(status));
    protocol.SendColor(3);
    protocol.SendHand(1);
    engine->PreviewIfWanted();
    protocol.SendRatio(2); // previewing, so this one goes out, and is read back
    for (const Property p : kAll)
        EXPECT_EQ(reads(p), p == Property::Zoom ? 1u : 0u) << int(p);
    EXPECT_EQ(writes(Property::Brightness), 0u);
    EXPECT_EQ(writes(Property::Backlight), 0u);
    EXPECT_EQ(writes(Property::Zoom), 1u);
}

TEST_F(Protocol, RatioGoesOutOnlyWhileThePreviewRuns) {
    protocol.SendRatio(2);
    EXPECT_EQ(writes(Property::Zoom), 0u);
    engine->PreviewIfWanted();
    ASSERT_TRUE(engine->GetCaptureState().m_bPreviewing);
    protocol.SendRatio(2);
    protocol.SendColor(4);
    EXPECT_EQ(device().value(Property::Zoom), 2);
    EXPECT_EQ(device().value(Property::Brightness), 4);
    EXPECT_EQ(writes(Property::Zoom), 1u);
    EXPECT_EQ(protocol.ReadRatio(), 2);
    device().setValue(Property::Zoom, 0x1a);
    EXPECT_EQ(protocol.ReadRatio(), 10);
}

TEST_F(Protocol, HandStopsTheStreamWritesWaitsAndStartsANewStream) {
    engine->PreviewIfWanted();
    ASSERT_TRUE(engine->GetCaptureState().m_bPreviewing);
    const uint64_t starts = device().streamStarts();
    QElapsedTimer timer;
    timer.start();
    protocol.SendHand(1);
    // The command returns with the stream stopped; the new one starts after the device's
    // settling time, while the caller's events go on.
    EXPECT_FALSE(engine->GetCaptureState().m_bPreviewing);
    EXPECT_TRUE(protocol.RestartPending());
    EXPECT_EQ(device().value(Property::Backlight), 1);
    EXPECT_EQ(writes(Property::Backlight), 1u);
    while (protocol.RestartPending() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(timer.elapsed(), 100);
    EXPECT_TRUE(engine->GetCaptureState().m_bPreviewing);
    EXPECT_EQ(device().streamStarts(), starts + 1);
    const uint64_t frames = device().frames();
    QElapsedTimer waited;
    waited.start();
    while (device().frames() < frames + 5 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(device().frames(), frames + 5) << "the new stream runs";
}

TEST_F(Protocol, FollowsTheDevicesOwnZoomChangesWhereItReportsThem) {
    struct Window : QWidget {
        int reports = 0;
        bool event(QEvent* e) override {
            if (e->type() != platform::media::PropertyChangedEvent::eventType())
                return QWidget::event(e);
            ++reports;
            return true;
        }
    } window;
    EXPECT_TRUE(protocol.FollowRatio(&window));
    device().setReportsChanges(true);
    device().setValue(Property::Zoom, 1);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(window.reports, 1);

    // Without a capture filter there is nothing to follow.
    bus.unplug("magnifier");
    engine->SaveSettings();
    EXPECT_FALSE(protocol.FollowRatio(&window));
    EXPECT_FALSE(protocol.ReadRatio());
}

TEST_F(Protocol, FollowsTheDevicesOwnReadingAidChangesAndReReadsOnlyThem) {
    struct Window : QWidget {
        std::vector<std::pair<bool, LONG>> reports; // (a reading aid, property)
        bool event(QEvent* e) override {
            if (e->type() != platform::media::PropertyChangedEvent::eventType())
                return QWidget::event(e);
            const auto* change = static_cast<platform::media::PropertyChangedEvent*>(e);
            reports.emplace_back(
                device::StatusProtocol::IsReadingAid(change->set(), change->property()),
                change->property());
            return true;
        }
    } window;
    EXPECT_TRUE(protocol.FollowReadingAids(&window));
    EXPECT_TRUE(protocol.FollowRatio(&window));
    device().setReportsChanges(true);
    device().setValue(Property::Hue, 30);
    device().setValue(Property::Saturation, 7);
    device().setValue(Property::Zoom, 1);       // not a reading aid
    device().setValue(Property::Brightness, 2); // nor the colour mode
    device().setValue(Property::Gamma, 3);      // not followed at all
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const std::vector<std::pair<bool, LONG>> expected{{true, VideoProcAmp_Hue},
                                                      {true, VideoProcAmp_Saturation},
                                                      {false, CameraControl_Zoom},
                                                      {false, VideoProcAmp_Brightness}};
    EXPECT_EQ(window.reports, expected);

    DeviceStatus status;
    const uint64_t zoomReads = reads(Property::Zoom);
    const auto aids = protocol.ReadReadingAids(status);
    ASSERT_TRUE(aids);
    EXPECT_EQ(aids->line, 30.0f);
    EXPECT_EQ(aids->mask, 7.0f);
    EXPECT_EQ(status.m_nLine, 30);
    EXPECT_EQ(status.m_nMask, 7);
    EXPECT_EQ(reads(Property::Zoom), zoomReads);
    EXPECT_EQ(writes(Property::Hue) + writes(Property::Saturation), 0u);

    // A device that does not answer has no reading aids: none are drawn.
    device().setFault(Fault::ReadError, true);
    const auto unread = protocol.ReadReadingAids(status);
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->line, 255.0f);
    EXPECT_EQ(unread->mask, 255.0f);
    device().setFault(Fault::ReadError, false);

    // A model the viewer does not control never gets them, nor does an absent device.
    status.m_bLocked = true;
    EXPECT_FALSE(protocol.ReadReadingAids(status));
    status.m_bLocked = false;
    present = false;
    EXPECT_FALSE(protocol.ReadReadingAids(status));
}

TEST_F(Protocol, TheStepsAndModesTheDeviceTakesAreReadAtEachConnection) {
    using platform::sim::ValueRange;
    struct Case {
        ValueRange zoom, colour;
        device::AcceptedValues steps, modes;
    };
    // The device's range within the model's table; a range that leaves none of the table
    // (or none on its steps) is taken as the whole table.
    for (const Case c :
         {Case{{0, 6, 4}, {0, 4, 0}, {0, 6}, {0, 4}}, Case{{0, 3, 0}, {0, 2, 0}, {0, 3}, {0, 2}},
          Case{{2, 15, 2}, {-5, 255, 0}, {2, 6}, {0, 4}},
          Case{{8, 15, 8}, {5, 9, 5}, {0, 6}, {0, 4}}}) {
        device().setRange(Property::Zoom, c.zoom);
        device().setRange(Property::Brightness, c.colour);
        DeviceStatus status;
        protocol.ReadDeviceStatus(status);
        EXPECT_EQ(status.m_ratioSteps.min, c.steps.min) << c.zoom.min << ".." << c.zoom.max;
        EXPECT_EQ(status.m_ratioSteps.max, c.steps.max) << c.zoom.min << ".." << c.zoom.max;
        EXPECT_EQ(status.m_colorModes.min, c.modes.min) << c.colour.min << ".." << c.colour.max;
        EXPECT_EQ(status.m_colorModes.max, c.modes.max) << c.colour.min << ".." << c.colour.max;
    }
}

TEST_F(Protocol, AWriteTheDeviceDidNotTakeIsRefusedWithWhatItHolds) {
    using Outcome = device::StatusProtocol::Written::Outcome;
    engine->PreviewIfWanted();
    ASSERT_TRUE(engine->GetCaptureState().m_bPreviewing);
    preset({{Property::Zoom, 1}, {Property::Brightness, 1}});
    auto written = protocol.SendRatio(2);
    EXPECT_EQ(written.outcome, Outcome::Taken);
    EXPECT_EQ(written.now, 2);
    // Clamped by the driver: the write went through, but the device holds another value.
    device().setRange(Property::Zoom, {0, 3, 0});
    written = protocol.SendRatio(5);
    EXPECT_EQ(written.outcome, Outcome::Refused);
    EXPECT_EQ(written.now, 3);
    // Refused outright.
    device().setFault(Fault::WriteError, true);
    written = protocol.SendColor(3);
    EXPECT_EQ(written.outcome, Outcome::Refused);
    EXPECT_EQ(written.now, 1);
    device().setFault(Fault::ReadError, true); // and nothing to read back either
    written = protocol.SendRatio(1);
    EXPECT_EQ(written.outcome, Outcome::Refused);
    EXPECT_FALSE(written.now);
    device().setFault(Fault::ReadError, false);
    device().setFault(Fault::WriteError, false);
    present = false;
    EXPECT_EQ(protocol.SendColor(2).outcome, Outcome::NotSent);
}

TEST_F(Protocol, TheFollowedStateIsZoomColourAndHandButOnlyTheZoomOfALockedModel) {
    preset({{Property::Zoom, 0x12}, {Property::Brightness, 3}, {Property::Backlight, 3}});
    const auto now = protocol.ReadFollowed(false);
    EXPECT_EQ(now.ratio, 2);
    EXPECT_EQ(now.color, 3);
    EXPECT_EQ(now.hand, 1);
    const uint64_t colourReads = reads(Property::Brightness);
    const auto locked = protocol.ReadFollowed(true);
    EXPECT_EQ(locked.ratio, 2);
    EXPECT_FALSE(locked.color);
    EXPECT_FALSE(locked.hand);
    EXPECT_EQ(reads(Property::Brightness), colourReads);
}

TEST(AcceptedValues, StepWithinTheRangeAndGoRoundOnlyWhenPressed) {
    using device::AcceptedValues;
    struct Case {
        AcceptedValues values;
        int from;
        std::optional<int> above, below;
        int next;
    };
    for (const Case c : {
             Case{{0, 3}, 3, std::nullopt, 2, 0},
             Case{{0, 3}, 0, 1, std::nullopt, 1},
             Case{{0, 3}, 5, std::nullopt, 3, 0}, // held outside: pressed, back to the first
             Case{{0, 3}, -2, 0, std::nullopt, 0},
             Case{{1, 5, 2}, 1, 3, std::nullopt, 3},
             Case{{1, 5, 2}, 4, 5, 3, 5},
             Case{{1, 5, 2}, 5, std::nullopt, 3, 1},
             Case{{2, 2}, 2, std::nullopt, std::nullopt, 2},
         }) {
        SCOPED_TRACE(testing::Message() << c.values.min << ".." << c.values.max << "/"
                                        << c.values.step << " from " << c.from);
        EXPECT_EQ(c.values.above(c.from), c.above);
        EXPECT_EQ(c.values.below(c.from), c.below);
        EXPECT_EQ(c.values.next(c.from), c.next);
    }
}

TEST(ReadingAidReports, AreTheHueAndSaturationOfTheProcessingAmplifierOnly) {
    using device::StatusProtocol;
    EXPECT_TRUE(StatusProtocol::IsReadingAid(IID_IAMVideoProcAmp, VideoProcAmp_Hue));
    EXPECT_TRUE(StatusProtocol::IsReadingAid(IID_IAMVideoProcAmp, VideoProcAmp_Saturation));
    EXPECT_FALSE(StatusProtocol::IsReadingAid(IID_IAMVideoProcAmp, VideoProcAmp_Brightness));
    EXPECT_FALSE(StatusProtocol::IsReadingAid(IID_IAMCameraControl, CameraControl_Zoom));
    // The camera-control set's property of the same number is no reading aid.
    EXPECT_FALSE(StatusProtocol::IsReadingAid(IID_IAMCameraControl, VideoProcAmp_Hue));
}

} // namespace
