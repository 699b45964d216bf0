// Format enumeration from a fake UVC camera and from drivers answering ranges and nonsense.
#include "platform/v4l2/FormatList.h"
#include "FakeDevice.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

namespace platform::v4l2 {
namespace {

using test::FakeDevice;

class FormatListTest : public testing::Test {
protected:
    FakeDevice device;
    VideoNode node{"/dev/video0", device};
    FormatList list{node};
};

TEST_F(FormatListTest, ListsWhatAUvcCameraAnswers) {
    device.formats = FakeDevice::uvcFormats();
    ASSERT_TRUE(list.enumerate().ok());
    const std::vector<Fraction> rates{{1, 60}, {1, 30}, {1, 15}};
    ASSERT_EQ(list.formats().size(), 4u);
    const struct {
        uint32_t fourcc, width, height;
    } expected[] = {{V4L2_PIX_FMT_MJPEG, 1280, 720},
                    {V4L2_PIX_FMT_MJPEG, 640, 480},
                    {V4L2_PIX_FMT_YUYV, 1280, 720},
                    {V4L2_PIX_FMT_YUYV, 640, 480}};
    for (size_t i = 0; i < 4; ++i) {
        const Format& f = list.formats()[i];
        EXPECT_EQ(f.fourcc, expected[i].fourcc) << i;
        EXPECT_EQ(f.width, expected[i].width) << i;
        EXPECT_EQ(f.height, expected[i].height) << i;
        EXPECT_EQ(f.intervals, rates) << i;
    }
}

TEST_F(FormatListTest, AFailedEnumerationLeavesNothingListed) {
    device.formats = FakeDevice::uvcFormats();
    ASSERT_TRUE(list.enumerate().ok());
    device.failures[VIDIOC_ENUM_FRAMEINTERVALS] = ENODEV; // unplugged halfway
    EXPECT_EQ(list.enumerate().error, ENODEV);
    EXPECT_TRUE(list.formats().empty());
}

TEST_F(FormatListTest, FailuresOfEachStepAreReported) {
    device.formats = FakeDevice::uvcFormats();
    for (unsigned long request :
         {VIDIOC_ENUM_FMT, VIDIOC_ENUM_FRAMESIZES, VIDIOC_ENUM_FRAMEINTERVALS}) {
        for (int error : {EIO, EBUSY}) {
            device.failures = {{request, error}};
            EXPECT_EQ(list.enumerate().error, error) << request;
            EXPECT_TRUE(list.formats().empty());
        }
    }
    device.failures = {{VIDIOC_ENUM_FMT, ENOTTY}}; // not a V4L2 node at all
    EXPECT_EQ(list.enumerate().error, ENOTTY);
}

TEST_F(FormatListTest, ASizeWithoutListedIntervalsIsStillListed) {
    device.formats = {{V4L2_PIX_FMT_YUYV, {{640, 480, {}}}}};
    device.failures[VIDIOC_ENUM_FRAMEINTERVALS] = ENOTTY;
    ASSERT_TRUE(list.enumerate().ok());
    ASSERT_EQ(list.formats().size(), 1u);
    EXPECT_TRUE(list.formats()[0].intervals.empty());
}

TEST_F(FormatListTest, NoFormatsIsAnEmptyList) {
    ASSERT_TRUE(list.enumerate().ok());
    EXPECT_TRUE(list.formats().empty());
}

struct StepwiseCase {
    const char* name;
    v4l2_frmsize_stepwise sizes;
    std::vector<std::pair<uint32_t, uint32_t>> listed;
};

TEST_F(FormatListTest, SizeRangesGiveTheUsualSizesInsideAndTheirEnds) {
    const StepwiseCase cases[] = {
        {"wide range",
         {160, 1920, 8, 120, 1080, 8},
         {{160, 120}, {640, 480}, {1280, 720}, {1920, 1080}}},
        {"small range", {160, 800, 16, 120, 600, 8}, {{160, 120}, {640, 480}, {800, 600}}},
        {"off the grid", {100, 1900, 300, 100, 1900, 300}, {{100, 100}, {1900, 1900}}},
        {"one size", {640, 640, 0, 480, 480, 0}, {{640, 480}}},
        {"upside down", {1920, 160, 8, 1080, 120, 8}, {}},
        {"zero minimum", {0, 1920, 0, 0, 1080, 0}, {}},
    };
    for (const StepwiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        device.formats = {{V4L2_PIX_FMT_YUYV, {}}};
        device.override = [&](unsigned long request, void* arg) -> std::optional<int> {
            if (request != VIDIOC_ENUM_FRAMESIZES)
                return std::nullopt;
            auto* size = static_cast<v4l2_frmsizeenum*>(arg);
            size->type = V4L2_FRMSIZE_TYPE_STEPWISE;
            size->stepwise = c.sizes;
            return 0; // answers every index: only index 0 may be read for a range
        };
        ASSERT_TRUE(list.enumerate().ok());
        std::vector<std::pair<uint32_t, uint32_t>> listed;
        for (const Format& f : list.formats())
            listed.emplace_back(f.width, f.height);
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(FormatListTest, IntervalRangesGiveTheirEnds) {
    device.formats = {{V4L2_PIX_FMT_MJPEG, {{1280, 720, {}}}}};
    device.override = [](unsigned long request, void* arg) -> std::optional<int> {
        if (request != VIDIOC_ENUM_FRAMEINTERVALS)
            return std::nullopt;
        auto* interval = static_cast<v4l2_frmivalenum*>(arg);
        interval->type = V4L2_FRMIVAL_TYPE_CONTINUOUS;
        interval->stepwise.min = {1, 60};
        interval->stepwise.max = {1, 5};
        interval->stepwise.step = {1, 1};
        return 0;
    };
    ASSERT_TRUE(list.enumerate().ok());
    ASSERT_EQ(list.formats().size(), 1u);
    EXPECT_EQ(list.formats()[0].intervals, (std::vector<Fraction>{{1, 60}, {1, 5}}));
}

// A driver that never says "no more": every index succeeds with something new.
std::optional<int> endless(unsigned long request, void* arg) {
    if (request == VIDIOC_ENUM_FMT) {
        auto* desc = static_cast<v4l2_fmtdesc*>(arg);
        desc->pixelformat = 0x1000 + desc->index;
    } else if (request == VIDIOC_ENUM_FRAMESIZES) {
        auto* size = static_cast<v4l2_frmsizeenum*>(arg);
        size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size->discrete = {size->index + 1, size->index + 1};
    } else if (request == VIDIOC_ENUM_FRAMEINTERVALS) {
        auto* interval = static_cast<v4l2_frmivalenum*>(arg);
        interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
        interval->discrete = {1, interval->index + 1};
    } else {
        return std::nullopt;
    }
    return 0;
}

TEST_F(FormatListTest, AnEndlessDriverIsCutOff) {
    device.override = endless;
    ASSERT_TRUE(list.enumerate().ok());
    ASSERT_EQ(list.formats().size(), FormatList::kMaxFormats);
    for (const Format& f : list.formats())
        ASSERT_EQ(f.intervals.size(), FormatList::kMaxEntries);
}

TEST_F(FormatListTest, RepeatedAnswersAreListedOnce) {
    device.override = [](unsigned long request, void* arg) -> std::optional<int> {
        if (request == VIDIOC_ENUM_FMT) {
            static_cast<v4l2_fmtdesc*>(arg)->pixelformat = V4L2_PIX_FMT_MJPEG;
        } else if (request == VIDIOC_ENUM_FRAMESIZES) {
            auto* size = static_cast<v4l2_frmsizeenum*>(arg);
            size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            size->discrete = {640, 480};
        } else if (request == VIDIOC_ENUM_FRAMEINTERVALS) {
            auto* interval = static_cast<v4l2_frmivalenum*>(arg);
            interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
            interval->discrete = {1, 30};
        } else {
            return std::nullopt;
        }
        return 0;
    };
    ASSERT_TRUE(list.enumerate().ok());
    ASSERT_EQ(list.formats().size(), 1u);
    EXPECT_EQ(list.formats()[0].intervals.size(), 1u);
}

TEST_F(FormatListTest, ZeroSizesAndZeroIntervalsAreIgnored) {
    device.formats = {{0, {{640, 480, {{1, 30}}}}}, // no fourcc
                      {V4L2_PIX_FMT_YUYV,
                       {{0, 0, {{1, 30}}},
                        {640, 0, {{1, 30}}},
                        {0, 480, {{1, 30}}},
                        {640, 480, {{1, 0}, {0, 1}, {0, 0}, {1, 30}}}}}};
    ASSERT_TRUE(list.enumerate().ok());
    ASSERT_EQ(list.formats().size(), 1u);
    const Format& f = list.formats()[0];
    EXPECT_EQ(f.fourcc, uint32_t{V4L2_PIX_FMT_YUYV});
    EXPECT_EQ(f.width, 640u);
    EXPECT_EQ(f.height, 480u);
    EXPECT_EQ(f.intervals, (std::vector<Fraction>{{1, 30}}));
}

TEST_F(FormatListTest, CurrentGivesTheFormatAndFrameInterval) {
    device.currentFourcc = V4L2_PIX_FMT_MJPEG;
    device.currentWidth = 1280;
    device.currentHeight = 720;
    device.currentInterval = {1, 30};
    Format current;
    ASSERT_TRUE(list.current(current).ok());
    EXPECT_EQ(current.fourcc, uint32_t{V4L2_PIX_FMT_MJPEG});
    EXPECT_EQ(current.width, 1280u);
    EXPECT_EQ(current.height, 720u);
    EXPECT_EQ(current.intervals, (std::vector<Fraction>{{1, 30}}));
}

TEST_F(FormatListTest, CurrentCopesWithoutAFrameInterval) {
    device.currentFourcc = V4L2_PIX_FMT_YUYV;
    device.currentInterval = {1, 0}; // nonsense
    Format current;
    ASSERT_TRUE(list.current(current).ok());
    EXPECT_TRUE(current.intervals.empty());
    device.currentInterval = {1, 30};
    device.failures[VIDIOC_G_PARM] = ENOTTY; // a driver without frame rates
    ASSERT_TRUE(list.current(current).ok());
    EXPECT_EQ(current.fourcc, uint32_t{V4L2_PIX_FMT_YUYV});
    EXPECT_TRUE(current.intervals.empty());
}

TEST_F(FormatListTest, CurrentReportsFailures) {
    Format current;
    current.width = 99;
    device.failures[VIDIOC_G_PARM] = ENODEV;
    EXPECT_EQ(list.current(current).error, ENODEV);
    device.failures = {{VIDIOC_G_FMT, EIO}};
    EXPECT_EQ(list.current(current).error, EIO);
    EXPECT_EQ(current.width, 99u);
}

} // namespace
} // namespace platform::v4l2
