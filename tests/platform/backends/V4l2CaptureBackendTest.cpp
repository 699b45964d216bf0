// A real camera's formats as the capture filter offers them, from a fake node: which formats
// are kept, which frame intervals are believed, which one is current; and what a failing node
// leaves in the log.
#include "platform/backends/V4l2CaptureBackend.h"
#include "tests/platform/v4l2/FakeDevice.h"
#include "tests/support/LogCapture.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

namespace platform::backends {
namespace {

using v4l2::Fraction;
using v4l2::test::FakeDevice;

class V4l2CaptureBackendTest : public testing::Test {
protected:
    FakeDevice device;
    V4l2CaptureBackend backend{"/dev/video0", device};
};

TEST_F(V4l2CaptureBackendTest, OffersAUvcCamerasFormatsUnderTheirSubtypes) {
    device.formats = FakeDevice::uvcFormats();
    const std::vector<VideoFormat> offered = backend.formats();
    ASSERT_EQ(offered.size(), 12u);
    EXPECT_EQ(offered.front(), (VideoFormat{MEDIASUBTYPE_MJPG, 1280, 720, {1, 60}}));
    EXPECT_EQ(offered.back(), (VideoFormat{MEDIASUBTYPE_YUY2, 640, 480, {1, 15}}));
}

TEST_F(V4l2CaptureBackendTest, KeepsOnlyFramesAndIntervalsARealCameraHas) {
    struct Case {
        const char* name;
        v4l2::test::FakeFormat listed;
        std::vector<VideoFormat> offered;
    };
    const Case cases[] = {
        {"reduced",
         {V4L2_PIX_FMT_YUYV, {{640, 480, {{2, 60}}}}},
         {{MEDIASUBTYPE_YUY2, 640, 480, {1, 30}}}},
        {"NTSC kept exact",
         {V4L2_PIX_FMT_MJPEG, {{640, 480, {{1001, 30000}}}}},
         {{MEDIASUBTYPE_MJPG, 640, 480, {1001, 30000}}}},
        {"shorter than a millisecond",
         {V4L2_PIX_FMT_MJPEG, {{640, 480, {{1, 2000}}}}},
         {{MEDIASUBTYPE_MJPG, 640, 480, {}}}},
        {"longer than 10 s",
         {V4L2_PIX_FMT_MJPEG, {{640, 480, {{11, 1}}}}},
         {{MEDIASUBTYPE_MJPG, 640, 480, {}}}},
        {"no intervals listed",
         {V4L2_PIX_FMT_MJPEG, {{640, 480, {}}}},
         {{MEDIASUBTYPE_MJPG, 640, 480, {}}}},
        {"a pixel format we do not stream", {V4L2_PIX_FMT_H264, {{640, 480, {{1, 30}}}}}, {}},
        {"too wide", {V4L2_PIX_FMT_YUYV, {{16385, 480, {{1, 30}}}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.formats = {c.listed};
        EXPECT_EQ(backend.formats(), c.offered);
    }
}

TEST_F(V4l2CaptureBackendTest, CurrentIsTheFirstMjpgFormatWhateverTheNodeWasLeftIn) {
    using v4l2::test::FakeFormat;
    const FakeFormat yuyv{V4L2_PIX_FMT_YUYV, {{640, 480, {{1, 30}}}, {1280, 720, {{1, 10}}}}};
    const FakeFormat mjpg{V4L2_PIX_FMT_MJPEG, {{640, 480, {{1, 30}}}, {1280, 720, {{1, 30}}}}};
    struct Case {
        const char* name;
        std::vector<FakeFormat> listed;
        uint32_t leftFourcc; // what another program set the node to
        VideoFormat current;
    };
    const Case cases[] = {
        {"the magnifier, left in YUYV 640x480",
         FakeDevice::uvcFormats(),
         V4L2_PIX_FMT_YUYV,
         {MEDIASUBTYPE_MJPG, 1280, 720, {1, 60}}},
        {"a camera that lists YUYV first",
         {yuyv, mjpg},
         V4L2_PIX_FMT_YUYV,
         {MEDIASUBTYPE_MJPG, 640, 480, {1, 30}}},
        {"a camera without MJPG keeps the node's format",
         {yuyv},
         V4L2_PIX_FMT_YUYV,
         {MEDIASUBTYPE_YUY2, 640, 480, {1, 30}}},
        {"left in a format we do not stream, without MJPG",
         {yuyv},
         V4L2_PIX_FMT_H264,
         {MEDIASUBTYPE_YUY2, 640, 480, {1, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevice node;
        node.formats = c.listed;
        node.currentFourcc = c.leftFourcc;
        node.currentWidth = 640;
        node.currentHeight = 480;
        node.currentInterval = {1, 30};
        V4l2CaptureBackend camera{"/dev/video0", node};
        EXPECT_EQ(camera.current(), c.current);
        const VideoFormat chosen{MEDIASUBTYPE_YUY2, 640, 480, {1, 30}};
        camera.choose(chosen);
        EXPECT_EQ(camera.current(), chosen) << "a chosen format is kept";
    }
}

// What support reads in the log when the node fails: the step, the call and its errno, once
// per failure until the step works again; nothing for a property with no control.
TEST_F(V4l2CaptureBackendTest, FailedCallsAreLoggedWithTheirErrno) {
    device.formats = FakeDevice::uvcFormats();
    device.controls[V4L2_CID_ZOOM_ABSOLUTE] = {4, 0, 6};
    testsupport::LogCapture log;
    const auto logged = [&](std::initializer_list<std::string> parts) {
        return log.matching("tavelin.v4l2", QtWarningMsg, parts).size();
    };
    LONG value = 0, flags = 0;

    device.failures[VIDIOC_G_CTRL] = EIO;
    EXPECT_TRUE(
        FAILED(backend.get(v4l2::PropertySet::CameraControl, CameraControl_Zoom, value, flags)));
    EXPECT_TRUE(
        FAILED(backend.get(v4l2::PropertySet::CameraControl, CameraControl_Zoom, value, flags)));
    const std::initializer_list<std::string> zoomRead{
        "/dev/video0", "reading control 0x9a090d", "VIDIOC_G_CTRL: Input/output error (errno 5)"};
    EXPECT_EQ(logged(zoomRead), 1u) << "a failure that repeats is logged once";
    device.failures.erase(VIDIOC_G_CTRL);
    EXPECT_EQ(backend.get(v4l2::PropertySet::CameraControl, CameraControl_Zoom, value, flags),
              S_OK);
    device.failures[VIDIOC_G_CTRL] = ENODEV;
    backend.get(v4l2::PropertySet::CameraControl, CameraControl_Zoom, value, flags);
    EXPECT_EQ(logged({"reading control 0x9a090d", "No such device (errno 19)"}), 1u)
        << "after it worked, a new failure is logged again";

    device.failures[VIDIOC_S_CTRL] = EBUSY;
    EXPECT_TRUE(FAILED(backend.set(v4l2::PropertySet::CameraControl, CameraControl_Zoom, 2,
                                   CameraControl_Flags_Manual)));
    EXPECT_EQ(logged({"writing control 0x9a090d", "VIDIOC_S_CTRL", "(errno 16)"}), 1u);

    device.failures[VIDIOC_ENUM_FMT] = EIO;
    EXPECT_TRUE(backend.formats().empty());
    EXPECT_EQ(logged({"listing the capture formats", "VIDIOC_ENUM_FMT", "(errno 5)"}), 1u);

    const size_t before = log.all().size();
    EXPECT_EQ(backend.get(v4l2::PropertySet::CameraControl, CameraControl_Roll, value, flags),
              E_PROP_ID_UNSUPPORTED);
    EXPECT_EQ(log.all().size(), before) << "no call was made for a property with no control";
    // A camera without the control (a webcam in the device list): the driver's EINVAL is no
    // failure to warn about.
    device.failures[VIDIOC_G_CTRL] = EINVAL;
    backend.get(v4l2::PropertySet::ProcAmp, VideoProcAmp_Hue, value, flags);
    EXPECT_EQ(logged({"reading control"}), 2u) << "the EIO and ENODEV above only";

    FakeDevice locked;
    locked.openError = EACCES;
    V4l2CaptureBackend unopenable{"/dev/video7", locked};
    PropertyRange range;
    EXPECT_TRUE(FAILED(unopenable.range(v4l2::PropertySet::ProcAmp, VideoProcAmp_Gamma, range)));
    EXPECT_EQ(
        logged({"/dev/video7", "querying control 0x980910", "open: Permission denied (errno 13)"}),
        1u);
}

} // namespace
} // namespace platform::backends
