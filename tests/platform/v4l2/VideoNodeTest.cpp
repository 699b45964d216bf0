// Opening, reopening after an unplug, and ownership of the node's descriptor.
#include "platform/v4l2/VideoNode.h"
#include "FakeDevice.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

namespace platform::v4l2 {
namespace {

using test::FakeDevice;

int queryCap(VideoNode& node) {
    v4l2_capability cap{};
    return node.ioctl(VIDIOC_QUERYCAP, &cap).error;
}

TEST(VideoNode, OpensOnFirstUseAndKeepsTheDescriptor) {
    FakeDevice device;
    {
        VideoNode node("/dev/video7", device);
        EXPECT_FALSE(node.isOpen());
        EXPECT_EQ(device.opens, 0);
        EXPECT_EQ(queryCap(node), ENOTTY); // the fake has no QUERYCAP: the error comes through
        EXPECT_EQ(queryCap(node), ENOTTY);
        EXPECT_TRUE(node.isOpen());
        EXPECT_EQ(device.opens, 1);
        EXPECT_EQ(device.lastPath, "/dev/video7");
    }
    EXPECT_EQ(device.closes, 1);
    EXPECT_TRUE(device.openFds.empty());
}

TEST(VideoNode, ReopensOnlyAfterErrorsThatMeanTheDescriptorWentBad) {
    const struct {
        int error;
        bool reopens;
    } cases[] = {{ENODEV, true}, {EIO, true},     {ENXIO, true},
                 {EBUSY, false}, {EINVAL, false}, {EAGAIN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        FakeDevice device;
        VideoNode node("/dev/video0", device);
        device.failures[VIDIOC_QUERYCAP] = c.error;
        EXPECT_EQ(queryCap(node), c.error);
        EXPECT_EQ(node.isOpen(), !c.reopens);
        device.failures.clear();
        queryCap(node);
        EXPECT_EQ(device.opens, c.reopens ? 2 : 1);
        EXPECT_EQ(device.openFds.size(), 1u);
    }
}

TEST(VideoNode, AFailedOpenIsReportedAndTriedAgainNextTime) {
    FakeDevice device;
    VideoNode node("/dev/video0", device);
    device.openError = ENOENT; // unplugged: the node is gone
    EXPECT_EQ(queryCap(node), ENOENT);
    EXPECT_EQ(node.open().error, ENOENT);
    EXPECT_TRUE(device.requests.empty());
    device.openError = 0; // plugged in again
    EXPECT_TRUE(node.open().ok());
    EXPECT_TRUE(node.isOpen());
}

TEST(VideoNode, CloseIsIdempotent) {
    FakeDevice device;
    VideoNode node("/dev/video0", device);
    node.close();
    ASSERT_TRUE(node.open().ok());
    node.close();
    node.close();
    EXPECT_EQ(device.closes, 1);
}

TEST(VideoNode, MovesHandOverTheOneDescriptor) {
    FakeDevice device;
    {
        VideoNode first("/dev/video0", device);
        ASSERT_TRUE(first.open().ok());
        VideoNode second(std::move(first));
        EXPECT_TRUE(second.isOpen());
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(second.path(), "/dev/video0");
        // A moved-from node names nothing and never opens some other file.
        EXPECT_EQ(queryCap(first), ENODEV);

        VideoNode third("/dev/video1", device);
        ASSERT_TRUE(third.open().ok());
        third = std::move(second); // closes /dev/video1's descriptor
        EXPECT_EQ(device.closes, 1);
        EXPECT_TRUE(third.isOpen());
        EXPECT_EQ(third.path(), "/dev/video0");
    }
    EXPECT_EQ(device.opens, 2);
    EXPECT_EQ(device.closes, 2);
    EXPECT_TRUE(device.openFds.empty());
}

TEST(VideoNode, RealSystemCallsReportErrorsOfFilesThatAreNoCamera) {
    VideoNode missing("/nonexistent/video0");
    EXPECT_EQ(queryCap(missing), ENOENT);
    EXPECT_FALSE(missing.isOpen());

    VideoNode notACamera("/dev/null");
    EXPECT_EQ(queryCap(notACamera), ENOTTY);
    EXPECT_TRUE(notACamera.isOpen());
}

} // namespace
} // namespace platform::v4l2
