// Camera properties of the simulated magnifier through both property interfaces.
#include "platform/sim/SimDeviceState.h"
#include "tests/platform/media/MediaTestSupport.h"

#include <gtest/gtest.h>

using namespace mediatest;
using platform::sim::Property;

TEST(Properties, WritesReadBackAndAreCountedAsViewerWrites) {
    ComPtr<IBaseFilter> filter = bindMagnifier();
    ComPtr<IAMVideoProcAmp> procAmp;
    ComPtr<IAMCameraControl> camera;
    ASSERT_EQ(filter.as(procAmp), S_OK);
    ASSERT_EQ(filter.as(camera), S_OK);
    struct Case {
        bool onCamera;
        LONG id;
        Property property;
    };
    const Case cases[] = {
        {false, VideoProcAmp_Brightness, Property::Brightness},
        {false, VideoProcAmp_BacklightCompensation, Property::Backlight},
        {false, VideoProcAmp_Gamma, Property::Gamma},
        {false, VideoProcAmp_Hue, Property::Hue},
        {false, VideoProcAmp_Saturation, Property::Saturation},
        {true, CameraControl_Zoom, Property::Zoom},
    };
    LONG value = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const uint64_t writes = magnifier().writes(c.property);
        ++value;
        LONG read = 0, flags = 0;
        if (c.onCamera) {
            ASSERT_EQ(camera->Set(c.id, value, CameraControl_Flags_Manual), S_OK);
            ASSERT_EQ(camera->Get(c.id, &read, &flags), S_OK);
        } else {
            ASSERT_EQ(procAmp->Set(c.id, value, VideoProcAmp_Flags_Manual), S_OK);
            ASSERT_EQ(procAmp->Get(c.id, &read, &flags), S_OK);
        }
        EXPECT_EQ(read, value);
        EXPECT_EQ(flags, 2);
        EXPECT_EQ(magnifier().value(c.property), value);
        EXPECT_EQ(magnifier().writes(c.property), writes + 1);
    }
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
