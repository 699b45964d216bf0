// Camera properties of the simulated magnifier through both property interfaces.
#include "platform/media/MediaEvent.h"
#include "platform/sim/SimDeviceState.h"
#include "tests/platform/media/MediaTestSupport.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace mediatest;
using platform::sim::Property;

TEST(Properties, WritesReadBackAndAreCountedAsViewerWrites) {
    ComPtr<IBaseFilter> filter = bindMagnifier();
    ComPtr<IAMVideoProcAmp> procAmp;
    ComPtr<IAMCameraControl> camera;
    ASSERT_EQ(filter.as(procAmp), S_OK);
    ASSERT_EQ(filter.as(camera), S_OK);
    // Each control's range as the magnifier answers it; a write beyond it is clamped, as the
    // driver does, while a value the device set itself reads back as it is.
    struct Case {
        bool onCamera;
        LONG id;
        Property property;
        LONG min, max, deflt;
        LONG written, stored;
    };
    const Case cases[] = {
        {false, VideoProcAmp_Brightness, Property::Brightness, 0, 4, 0, 3, 3},
        {false, VideoProcAmp_Brightness, Property::Brightness, 0, 4, 0, 9, 4},
        {false, VideoProcAmp_BacklightCompensation, Property::Backlight, 0, 1, 0, -2, 0},
        {false, VideoProcAmp_Gamma, Property::Gamma, 0, 255, 0, 200, 200},
        {false, VideoProcAmp_Hue, Property::Hue, 0, 255, 255, 300, 255},
        {false, VideoProcAmp_Saturation, Property::Saturation, 0, 255, 255, 10, 10},
        {true, CameraControl_Zoom, Property::Zoom, 0, 6, 4, 5, 5},
        {true, CameraControl_Zoom, Property::Zoom, 0, 6, 4, 0x13, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " <- " << c.written);
        const uint64_t writes = magnifier().writes(c.property);
        LONG read = 0, flags = 0, min = 0, max = 0, step = 0, deflt = 0, caps = 0;
        if (c.onCamera) {
            ASSERT_EQ(camera->GetRange(c.id, &min, &max, &step, &deflt, &caps), S_OK);
            ASSERT_EQ(camera->Set(c.id, c.written, CameraControl_Flags_Manual), S_OK);
            ASSERT_EQ(camera->Get(c.id, &read, &flags), S_OK);
        } else {
            ASSERT_EQ(procAmp->GetRange(c.id, &min, &max, &step, &deflt, &caps), S_OK);
            ASSERT_EQ(procAmp->Set(c.id, c.written, VideoProcAmp_Flags_Manual), S_OK);
            ASSERT_EQ(procAmp->Get(c.id, &read, &flags), S_OK);
        }
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
        EXPECT_EQ(deflt, c.deflt);
        EXPECT_EQ(read, c.stored);
        EXPECT_EQ(flags, 2);
        EXPECT_EQ(magnifier().value(c.property), c.stored);
        EXPECT_EQ(magnifier().writes(c.property), writes + 1);
    }
    magnifier().setValue(Property::Zoom, 0x13);
    LONG read = 0, flags = 0;
    ASSERT_EQ(camera->Get(CameraControl_Zoom, &read, &flags), S_OK);
    EXPECT_EQ(read, 0x13);
    magnifier().resetValues();
}

TEST(Properties, UnsupportedIdsAndReadErrorsFail) {
    ComPtr<IBaseFilter> filter = bindMagnifier();
    ComPtr<IAMVideoProcAmp> procAmp;
    ComPtr<IAMCameraControl> camera;
    ASSERT_EQ(filter.as(procAmp), S_OK);
    ASSERT_EQ(filter.as(camera), S_OK);
    LONG value = 0, flags = 0;
    EXPECT_EQ(procAmp->Get(VideoProcAmp_Contrast, &value, &flags), E_PROP_ID_UNSUPPORTED);
    EXPECT_EQ(procAmp->Set(-1, 1, 2), E_PROP_ID_UNSUPPORTED);
    EXPECT_EQ(camera->Get(CameraControl_Focus, &value, &flags), E_PROP_ID_UNSUPPORTED);
    EXPECT_EQ(camera->Get(CameraControl_Zoom, nullptr, &flags), E_POINTER);
    magnifier().setFault(platform::sim::Fault::ReadError, true);
    EXPECT_TRUE(FAILED(camera->Get(CameraControl_Zoom, &value, &flags)));
    EXPECT_TRUE(FAILED(procAmp->Get(VideoProcAmp_Brightness, &value, &flags)));
    magnifier().setFault(platform::sim::Fault::ReadError, false);
    EXPECT_EQ(camera->Get(CameraControl_Zoom, &value, &flags), S_OK);
}

namespace {

// Collects the property-change reports posted to it.
class ReportWindow : public QWidget {
public:
    struct Report {
        GUID set;
        LONG property;
    };
    std::vector<Report> reports;

protected:
    bool event(QEvent* event) override {
        if (event->type() != platform::media::PropertyChangedEvent::eventType())
            return QWidget::event(event);
        auto* change = static_cast<platform::media::PropertyChangedEvent*>(event);
        reports.push_back({change->set(), change->property()});
        return true;
    }
};

// The queued hand-over and the posted event both arrive within a few passes of the loop.
void deliverPosted() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class PropertyReports : public testing::Test {
protected:
    void SetUp() override {
        filter = bindMagnifier();
        ASSERT_EQ(filter.as(events), S_OK);
        magnifier().setReportsChanges(true);
    }
    void TearDown() override {
        magnifier().setReportsChanges(false);
        magnifier().resetValues();
    }

    ComPtr<IBaseFilter> filter;
    ComPtr<IPropertyEvents> events;
    ReportWindow window;
};

TEST_F(PropertyReports, ADeviceSideZoomChangeIsPostedToTheWindow) {
    ASSERT_EQ(events->NotifyChanges(IID_IAMCameraControl, CameraControl_Zoom, &window), S_OK);
    magnifier().setValue(Property::Zoom, 2);
    magnifier().setValue(Property::Brightness, 3); // not followed
    deliverPosted();
    ASSERT_EQ(window.reports.size(), 1u);
    EXPECT_EQ(window.reports[0].set, IID_IAMCameraControl);
    EXPECT_EQ(window.reports[0].property, CameraControl_Zoom);
}

TEST_F(PropertyReports, ViewerWritesAreReportedAsByTheDriverASilentDevicesChangesAreNot) {
    ASSERT_EQ(events->NotifyChanges(IID_IAMCameraControl, CameraControl_Zoom, &window), S_OK);
    magnifier().setReportsChanges(false); // a device without a status endpoint
    magnifier().setValue(Property::Zoom, 1);
    deliverPosted();
    EXPECT_TRUE(window.reports.empty());
    // The driver itself tells every other handle of a write made through one.
    ComPtr<IAMCameraControl> camera;
    ASSERT_EQ(filter.as(camera), S_OK);
    ASSERT_EQ(camera->Set(CameraControl_Zoom, 5, CameraControl_Flags_Manual), S_OK);
    deliverPosted();
    EXPECT_EQ(window.reports.size(), 1u);
}

TEST_F(PropertyReports, StopWithANullWindowOrWithTheFilter) {
    ASSERT_EQ(events->NotifyChanges(IID_IAMCameraControl, CameraControl_Zoom, &window), S_OK);
    ASSERT_EQ(events->NotifyChanges(IID_IAMCameraControl, CameraControl_Zoom, nullptr), S_OK);
    magnifier().setValue(Property::Zoom, 1);
    deliverPosted();
    EXPECT_TRUE(window.reports.empty());

    ASSERT_EQ(events->NotifyChanges(IID_IAMCameraControl, CameraControl_Zoom, &window), S_OK);
    // A change still on its way when the device's filter goes (an unplug) is not delivered.
    magnifier().setValue(Property::Zoom, 2);
    events.reset();
    filter.reset();
    magnifier().setValue(Property::Zoom, 3);
    deliverPosted();
    EXPECT_TRUE(window.reports.empty());
}

TEST_F(PropertyReports, AWindowThatGoesFirstIsNeverPostedTo) {
    auto gone = std::make_unique<ReportWindow>();
    ASSERT_EQ(events->NotifyChanges(IID_IAMCameraControl, CameraControl_Zoom, gone.get()), S_OK);
    gone.reset();
    magnifier().setValue(Property::Zoom, 1);
    deliverPosted(); // would crash under the sanitizer if anything reached the dead window
    SUCCEED();
}

TEST_F(PropertyReports, UnknownSetsAndPropertiesAreRefused) {
    EXPECT_EQ(events->NotifyChanges(IID_IAMStreamConfig, CameraControl_Zoom, &window),
              E_INVALIDARG);
    EXPECT_EQ(events->NotifyChanges(IID_IAMCameraControl, CameraControl_Focus, &window), E_NOTIMPL);
    EXPECT_EQ(events->NotifyChanges(IID_IAMVideoProcAmp, VideoProcAmp_Contrast, &window),
              E_NOTIMPL);
}

} // namespace
