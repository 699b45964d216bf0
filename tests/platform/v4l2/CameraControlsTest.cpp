// Property reads, writes and ranges over a fake device: ids, values, flags and every failure.
#include "platform/v4l2/CameraControls.h"
#include "FakeDevice.h"

#include <cerrno>
#include <climits>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

namespace platform::v4l2 {
namespace {

using test::FakeControl;
using test::FakeDevice;

struct MagnifierProperty {
    PropertySet set;
    long property;
    uint32_t control;
};

// The six properties the magnifier keeps its state in.
const MagnifierProperty kSix[] = {
    {PropertySet::CameraControl, CameraControl_Zoom, V4L2_CID_ZOOM_ABSOLUTE},
    {PropertySet::ProcAmp, VideoProcAmp_Brightness, V4L2_CID_BRIGHTNESS},
    {PropertySet::ProcAmp, VideoProcAmp_BacklightCompensation, V4L2_CID_BACKLIGHT_COMPENSATION},
    {PropertySet::ProcAmp, VideoProcAmp_Gamma, V4L2_CID_GAMMA},
    {PropertySet::ProcAmp, VideoProcAmp_Hue, V4L2_CID_HUE},
    {PropertySet::ProcAmp, VideoProcAmp_Saturation, V4L2_CID_SATURATION},
};

// Out of range, negative, and the extremes: the layer passes them on, the driver clamps.
const int32_t kValues[] = {0, 4, 0x13, -1, -300, 255, 0xFFFF, INT32_MAX, INT32_MIN};

class CameraControlsTest : public testing::Test {
protected:
    CameraControlsTest() {
        for (const MagnifierProperty& p : kSix)
            device.controls[p.control] = FakeControl{};
    }

    FakeDevice device;
    VideoNode node{"/dev/video0", device};
    CameraControls controls{node};
};

TEST_F(CameraControlsTest, GetReadsTheMappedControlUnchangedAndReportsManual) {
    for (const MagnifierProperty& p : kSix) {
        for (int32_t v : kValues) {
            SCOPED_TRACE(testing::Message() << "control " << p.control << " value " << v);
            device.controls[p.control].value = v;
            int32_t value = 12345;
            long flags = 0;
            ASSERT_TRUE(controls.get(p.set, p.property, value, flags).ok());
            EXPECT_EQ(value, v);
            EXPECT_EQ(flags, VideoProcAmp_Flags_Manual);
        }
    }
}

TEST_F(CameraControlsTest, SetWritesTheMappedControlUnchangedAndNothingElse) {
    for (const MagnifierProperty& p : kSix) {
        for (int32_t v : kValues) {
            SCOPED_TRACE(testing::Message() << "control " << p.control << " value " << v);
            device.writes.clear();
            ASSERT_TRUE(controls.set(p.set, p.property, v, VideoProcAmp_Flags_Manual).ok());
            ASSERT_EQ(device.writes.size(), 1u);
            EXPECT_EQ(device.writes[0].first, p.control);
            EXPECT_EQ(device.writes[0].second, v);
        }
    }
}

TEST_F(CameraControlsTest, UnmappedPropertiesAreNotSupportedAndNeverReachTheDevice) {
    int32_t value = 7;
    long flags = 9;
    Range range;
    const std::pair<PropertySet, long> unmapped[] = {
        {PropertySet::ProcAmp, VideoProcAmp_ColorEnable},
        {PropertySet::CameraControl, CameraControl_Roll},
        {PropertySet::ProcAmp, -1},
        {PropertySet::CameraControl, 1000}};
    for (const auto& [set, property] : unmapped) {
        EXPECT_EQ(controls.get(set, property, value, flags).error, ENOTSUP);
        EXPECT_EQ(controls.set(set, property, 1, VideoProcAmp_Flags_Manual).error, ENOTSUP);
        EXPECT_EQ(controls.range(set, property, range).error, ENOTSUP);
    }
    EXPECT_TRUE(device.requests.empty());
    EXPECT_EQ(value, 7); // outputs untouched on failure
    EXPECT_EQ(flags, 9);
}

TEST_F(CameraControlsTest, AControlTheDeviceLacksIsAnError) {
    int32_t value = 7;
    long flags = 9;
    Range range;
    range.max = 42;
    const PropertySet P = PropertySet::ProcAmp;
    EXPECT_EQ(controls.get(P, VideoProcAmp_Contrast, value, flags).error, EINVAL);
    EXPECT_EQ(controls.set(P, VideoProcAmp_Contrast, 3, VideoProcAmp_Flags_Manual).error, EINVAL);
    EXPECT_EQ(controls.range(P, VideoProcAmp_Contrast, range).error, EINVAL);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(range.max, 42);
}

TEST_F(CameraControlsTest, FailingIoctlsAreReportedWithTheirErrno) {
    const PropertySet C = PropertySet::CameraControl;
    for (int error : {EIO, ENODEV, EBUSY, EINVAL, EACCES}) {
        SCOPED_TRACE(error);
        int32_t value = 0;
        long flags = 0;
        Range range;
        device.failures = {
            {VIDIOC_G_CTRL, error}, {VIDIOC_S_CTRL, error}, {VIDIOC_QUERYCTRL, error}};
        EXPECT_EQ(controls.get(C, CameraControl_Zoom, value, flags).error, error);
        EXPECT_EQ(controls.set(C, CameraControl_Zoom, 2, CameraControl_Flags_Manual).error, error);
        EXPECT_EQ(controls.range(C, CameraControl_Zoom, range).error, error);
        EXPECT_FALSE(controls.get(C, CameraControl_Zoom, value, flags).ok());
    }
}

TEST_F(CameraControlsTest, AnUnpluggedCameraIsAnErrorAndWorksAgainWhenBack) {
    int32_t value = 0;
    long flags = 0;
    device.controls[V4L2_CID_ZOOM_ABSOLUTE].value = 4;
    device.failures[VIDIOC_G_CTRL] = ENODEV;
    EXPECT_EQ(controls.get(PropertySet::CameraControl, CameraControl_Zoom, value, flags).error,
              ENODEV);
    device.failures.clear();
    device.openError = ENOENT; // the node has gone
    EXPECT_EQ(controls.get(PropertySet::CameraControl, CameraControl_Zoom, value, flags).error,
              ENOENT);
    device.openError = 0; // plugged in again
    ASSERT_TRUE(controls.get(PropertySet::CameraControl, CameraControl_Zoom, value, flags).ok());
    EXPECT_EQ(value, 4);
    EXPECT_EQ(device.opens, 2);
}

TEST_F(CameraControlsTest, RangeGivesTheDriversLimitsAndManual) {
    device.controls[V4L2_CID_ZOOM_ABSOLUTE] = FakeControl{2, 0, 6, 1, 4, 0};
    device.controls[V4L2_CID_HUE] = FakeControl{0, -180, 180, 5, 0, 0};
    Range zoom;
    ASSERT_TRUE(controls.range(PropertySet::CameraControl, CameraControl_Zoom, zoom).ok());
    EXPECT_EQ(zoom.min, 0);
    EXPECT_EQ(zoom.max, 6);
    EXPECT_EQ(zoom.step, 1);
    EXPECT_EQ(zoom.defaultValue, 4);
    EXPECT_EQ(zoom.flags, CameraControl_Flags_Manual);
    Range hue;
    ASSERT_TRUE(controls.range(PropertySet::ProcAmp, VideoProcAmp_Hue, hue).ok());
    EXPECT_EQ(hue.min, -180);
    EXPECT_EQ(hue.step, 5);
}

TEST_F(CameraControlsTest, ADisabledControlHasNoRange) {
    device.controls[V4L2_CID_GAMMA].flags = V4L2_CTRL_FLAG_DISABLED;
    Range range;
    EXPECT_EQ(controls.range(PropertySet::ProcAmp, VideoProcAmp_Gamma, range).error, EINVAL);
}

TEST_F(CameraControlsTest, AutomaticModeIsReadWrittenAndLeftThroughItsOwnControl) {
    const PropertySet P = PropertySet::ProcAmp;
    device.controls[V4L2_CID_WHITE_BALANCE_TEMPERATURE] = FakeControl{4600, 2800, 6500, 10, 4600};
    device.controls[V4L2_CID_AUTO_WHITE_BALANCE] = FakeControl{1, 0, 1, 1, 1};
    int32_t value = 0;
    long flags = 0;
    ASSERT_TRUE(controls.get(P, VideoProcAmp_WhiteBalance, value, flags).ok());
    EXPECT_EQ(value, 4600);
    EXPECT_EQ(flags, VideoProcAmp_Flags_Auto);
    Range range;
    ASSERT_TRUE(controls.range(P, VideoProcAmp_WhiteBalance, range).ok());
    EXPECT_EQ(range.flags, VideoProcAmp_Flags_Auto | VideoProcAmp_Flags_Manual);

    // A manual write turns the automatic mode off first, then writes the value.
    ASSERT_TRUE(controls.set(P, VideoProcAmp_WhiteBalance, 5000, VideoProcAmp_Flags_Manual).ok());
    using Write = std::pair<uint32_t, int32_t>;
    EXPECT_EQ(device.writes, (std::vector<Write>{{V4L2_CID_AUTO_WHITE_BALANCE, 0},
                                                 {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 5000}}));
    ASSERT_TRUE(controls.get(P, VideoProcAmp_WhiteBalance, value, flags).ok());
    EXPECT_EQ(flags, VideoProcAmp_Flags_Manual);

    // Already manual: only the value is written.
    device.writes.clear();
    ASSERT_TRUE(controls.set(P, VideoProcAmp_WhiteBalance, 5100, VideoProcAmp_Flags_Manual).ok());
    EXPECT_EQ(device.writes, (std::vector<Write>{{V4L2_CID_WHITE_BALANCE_TEMPERATURE, 5100}}));

    // Asking for automatic switches the mode on and leaves the value alone.
    device.writes.clear();
    ASSERT_TRUE(controls.set(P, VideoProcAmp_WhiteBalance, 1234, VideoProcAmp_Flags_Auto).ok());
    EXPECT_EQ(device.writes, (std::vector<Write>{{V4L2_CID_AUTO_WHITE_BALANCE, 1}}));
}

TEST_F(CameraControlsTest, AutomaticModeIsRefusedWhereThereIsNone) {
    EXPECT_EQ(
        controls.set(PropertySet::CameraControl, CameraControl_Zoom, 1, CameraControl_Flags_Auto)
            .error,
        EINVAL);
    // Hue can be automatic in V4L2, but this device has no such control.
    EXPECT_EQ(
        controls.set(PropertySet::ProcAmp, VideoProcAmp_Hue, 1, VideoProcAmp_Flags_Auto).error,
        EINVAL);
    Range range;
    ASSERT_TRUE(controls.range(PropertySet::ProcAmp, VideoProcAmp_Hue, range).ok());
    EXPECT_EQ(range.flags, VideoProcAmp_Flags_Manual);
    EXPECT_TRUE(device.writes.empty());
}

TEST_F(CameraControlsTest, ExposureUsesTheMenuValuesOfItsAutomaticControl) {
    const PropertySet C = PropertySet::CameraControl;
    device.controls[V4L2_CID_EXPOSURE_ABSOLUTE] = FakeControl{156, 3, 2047, 1, 156};
    device.controls[V4L2_CID_EXPOSURE_AUTO] =
        FakeControl{V4L2_EXPOSURE_MANUAL, 0, 3, 1, V4L2_EXPOSURE_APERTURE_PRIORITY};
    int32_t value = 0;
    long flags = 0;
    ASSERT_TRUE(controls.get(C, CameraControl_Exposure, value, flags).ok());
    EXPECT_EQ(flags, CameraControl_Flags_Manual);
    ASSERT_TRUE(controls.set(C, CameraControl_Exposure, 0, CameraControl_Flags_Auto).ok());
    EXPECT_EQ(device.controls[V4L2_CID_EXPOSURE_AUTO].value, V4L2_EXPOSURE_APERTURE_PRIORITY);
    ASSERT_TRUE(controls.get(C, CameraControl_Exposure, value, flags).ok());
    EXPECT_EQ(flags, CameraControl_Flags_Auto);
}

TEST(CameraControls, ARealFileThatIsNoCameraGivesErrors) {
    VideoNode node("/dev/null");
    CameraControls controls(node);
    int32_t value = 0;
    long flags = 0;
    EXPECT_EQ(controls.get(PropertySet::CameraControl, CameraControl_Zoom, value, flags).error,
              ENOTTY);
    EXPECT_EQ(
        controls.set(PropertySet::ProcAmp, VideoProcAmp_Gamma, 5, VideoProcAmp_Flags_Manual).error,
        ENOTTY);
}

} // namespace
} // namespace platform::v4l2
