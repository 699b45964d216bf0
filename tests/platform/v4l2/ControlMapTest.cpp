// The property-to-control table, checked entry by entry against the kernel's ids.
#include "platform/v4l2/ControlMap.h"

#include <climits>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

namespace platform::v4l2 {
namespace {

struct MapCase {
    PropertySet set;
    long property;
    std::optional<uint32_t> control;
};

TEST(ControlMap, EveryPropertyOfBothSets) {
    const PropertySet P = PropertySet::ProcAmp;
    const PropertySet C = PropertySet::CameraControl;
    const MapCase cases[] = {
        {P, VideoProcAmp_Brightness, V4L2_CID_BRIGHTNESS},
        {P, VideoProcAmp_Contrast, V4L2_CID_CONTRAST},
        {P, VideoProcAmp_Hue, V4L2_CID_HUE},
        {P, VideoProcAmp_Saturation, V4L2_CID_SATURATION},
        {P, VideoProcAmp_Sharpness, V4L2_CID_SHARPNESS},
        {P, VideoProcAmp_Gamma, V4L2_CID_GAMMA},
        {P, VideoProcAmp_ColorEnable, std::nullopt},
        {P, VideoProcAmp_WhiteBalance, V4L2_CID_WHITE_BALANCE_TEMPERATURE},
        {P, VideoProcAmp_BacklightCompensation, V4L2_CID_BACKLIGHT_COMPENSATION},
        {P, VideoProcAmp_Gain, V4L2_CID_GAIN},
        {C, CameraControl_Pan, V4L2_CID_PAN_ABSOLUTE},
        {C, CameraControl_Tilt, V4L2_CID_TILT_ABSOLUTE},
        {C, CameraControl_Roll, std::nullopt},
        {C, CameraControl_Zoom, V4L2_CID_ZOOM_ABSOLUTE},
        {C, CameraControl_Exposure, V4L2_CID_EXPOSURE_ABSOLUTE},
        {C, CameraControl_Iris, V4L2_CID_IRIS_ABSOLUTE},
        {C, CameraControl_Focus, V4L2_CID_FOCUS_ABSOLUTE},
        // Ids outside either set, including the first one past each end.
        {P, -1, std::nullopt},
        {P, 10, std::nullopt},
        {P, LONG_MAX, std::nullopt},
        {P, LONG_MIN, std::nullopt},
        {C, -1, std::nullopt},
        {C, 7, std::nullopt},
        {C, LONG_MAX, std::nullopt},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << int(c.set) << " property " << c.property);
        EXPECT_EQ(ControlMap::controlId(c.set, c.property), c.control);
    }
}

TEST(ControlMap, AutomaticModesExistOnlyWhereV4l2HasThem) {
    EXPECT_EQ(ControlMap::autoControl(PropertySet::ProcAmp, VideoProcAmp_WhiteBalance)->id,
              uint32_t{V4L2_CID_AUTO_WHITE_BALANCE});
    const auto exposure =
        ControlMap::autoControl(PropertySet::CameraControl, CameraControl_Exposure);
    ASSERT_TRUE(exposure);
    EXPECT_EQ(exposure->id, uint32_t{V4L2_CID_EXPOSURE_AUTO});
    EXPECT_EQ(exposure->manualValue, V4L2_EXPOSURE_MANUAL);
    // Plain controls: a write of them never touches a second control.
    for (long p : {VideoProcAmp_Brightness, VideoProcAmp_Gamma, VideoProcAmp_Saturation,
                   VideoProcAmp_BacklightCompensation})
        EXPECT_FALSE(ControlMap::autoControl(PropertySet::ProcAmp, p)) << p;
    EXPECT_FALSE(ControlMap::autoControl(PropertySet::CameraControl, CameraControl_Zoom));
    EXPECT_FALSE(ControlMap::autoControl(PropertySet::CameraControl, 99));
}

} // namespace
} // namespace platform::v4l2
