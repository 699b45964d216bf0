// A real camera's formats as the capture filter offers them, from a fake node: which formats
// are kept, which frame intervals are believed and which one is current.
#include "platform/backends/V4l2CaptureBackend.h"
#include "tests/platform/v4l2/FakeDevice.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

namespace platform::media {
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

} // namespace
} // namespace platform::media
