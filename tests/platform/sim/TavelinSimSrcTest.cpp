// tavelinsimsrc in real pipelines: negotiation, pacing, stamps, the device state and faults.

#include "SimPipeline.h"

#include "platform/sim/SimColour.h"
#include "platform/sim/SimDeviceState.h"
#include "platform/sim/SimFrameRenderer.h"
#include "platform/sim/SimFrameStamp.h"

#include <gst/check/gsttestclock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace platform::sim;
using simtest::Frame;
using simtest::SimPipeline;

namespace {

std::string appsinkPipeline(const std::string& caps) {
    return "tavelinsimsrc name=src ! " + caps + " appsink name=sink max-buffers=4 sync=false";
}

std::string sizedCaps(int width, int height, int fps) {
    return "video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height) +
           ",framerate=" + std::to_string(fps) + "/1 !";
}

std::optional<uint32_t> stamp(const Frame& f) {
    return decodeFrameStampYuy2(f.bytes.data(), f.stride);
}

std::vector<uint8_t> expectedFrame(const Frame& f, const SimPicture& picture) {
    std::vector<uint8_t> bytes(f.bytes.size());
    SimFrameRenderer renderer;
    renderer.render(bytes.data(), f.stride, f.width, f.height, picture, stamp(f).value_or(0));
    return bytes;
}

class SimSource : public ::testing::Test {
protected:
    SimSource() { state.setPlugged(true); }
    std::unique_ptr<SimPipeline> start(const std::string& caps = "") {
        auto p = std::make_unique<SimPipeline>(appsinkPipeline(caps));
        EXPECT_NE(p->source(), nullptr);
        if (p->source() != nullptr)
            g_object_set(p->source(), "state", &state, nullptr);
        return p;
    }
    SimDeviceState state;
};

TEST_F(SimSource, DownstreamThatDoesNotCareGets1280x720At60) {
    auto p = start();
    ASSERT_NE(p->play(), GST_STATE_CHANGE_FAILURE);
    const std::optional<Frame> f = p->pull();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 1280);
    EXPECT_EQ(f->height, 720);
    EXPECT_EQ(f->fpsN, 60);
    EXPECT_EQ(f->fpsD, 1);
    EXPECT_EQ(f->bytes.size(), 1280u * 720u * 2u);
}

struct Mode {
    int width, height, fps;
};

std::string modeName(const ::testing::TestParamInfo<Mode>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "at" +
           std::to_string(info.param.fps);
}

class SimSourceMode : public SimSource, public ::testing::WithParamInterface<Mode> {};

TEST_P(SimSourceMode, StreamsConsecutiveStampedFramesAtRoughlyTheRate) {
    const Mode m = GetParam();
    for (int i = 0; i < 5; ++i)
        state.countFrame(); // the device had streamed before
    auto p = start(sizedCaps(m.width, m.height, m.fps));
    ASSERT_NE(p->play(), GST_STATE_CHANGE_FAILURE);
    constexpr int kFrames = 20;
    std::optional<Frame> first = p->pull();
    ASSERT_TRUE(first);
    const auto started = std::chrono::steady_clock::now();
    std::optional<uint32_t> previous = stamp(*first);
    EXPECT_EQ(previous, 5u);
    GstClockTime lastPts = first->pts;
    for (int i = 1; i < kFrames; ++i) {
        const std::optional<Frame> f = p->pull();
        ASSERT_TRUE(f) << "frame " << i;
        EXPECT_EQ(f->width, m.width);
        EXPECT_EQ(f->height, m.height);
        EXPECT_EQ(f->fpsN, m.fps);
        EXPECT_EQ(stamp(*f), previous.value_or(0) + 1);
        previous = stamp(*f);
        EXPECT_EQ(f->pts - lastPts, GST_SECOND / m.fps) << "frame " << i;
        lastPts = f->pts;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double expected = (kFrames - 1.0) / m.fps;
    EXPECT_GT(seconds, expected * 0.5);
    EXPECT_LT(seconds, expected * 5 + 2);
    EXPECT_GE(state.frames(), 5u + kFrames);
}

INSTANTIATE_TEST_SUITE_P(Modes, SimSourceMode,
                         ::testing::Values(Mode{1280, 720, 60}, Mode{1280, 720, 30},
                                           Mode{640, 480, 60}, Mode{640, 480, 30}),
                         modeName);

TEST_F(SimSource, PictureFollowsTheStateBetweenFrames) {
    auto p = start(sizedCaps(640, 480, 60));
    ASSERT_NE(p->play(), GST_STATE_CHANGE_FAILURE);
    struct Change {
        Property property;
        int32_t value;
    };
    const Change changes[] = {{Property::Zoom, 6},       {Property::Brightness, 3},
                              {Property::Backlight, 1},  {Property::Zoom, 0x10},
                              {Property::Brightness, 9}, {Property::Backlight, 0}};
    for (const Change& c : changes) {
        state.setValue(c.property, c.value);
        const SimPicture wanted = SimPicture::fromState(state);
        bool seen = false;
        // Frames already queued show the old picture; the change arrives within a few.
        for (int i = 0; i < 12 && !seen; ++i) {
            const std::optional<Frame> f = p->pull();
            ASSERT_TRUE(f);
            seen = f->bytes == expectedFrame(*f, wanted);
        }
        EXPECT_TRUE(seen) << "property " << static_cast<int>(c.property) << " = " << c.value;
    }
}

TEST_F(SimSource, OwnStateIsSetThroughProperties) {
    auto p = std::make_unique<SimPipeline>(appsinkPipeline(sizedCaps(640, 480, 30)));
    ASSERT_NE(p->source(), nullptr);
    g_object_set(p->source(), "zoom", 6, "color-mode", 3, "hand", 1, nullptr);
    int zoom = 0, mode = 0, hand = 0;
    gpointer external = &state;
    g_object_get(p->source(), "zoom", &zoom, "color-mode", &mode, "hand", &hand, "state", &external,
                 nullptr);
    EXPECT_EQ(zoom, 6);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(hand, 1);
    EXPECT_EQ(external, nullptr);
    ASSERT_NE(p->play(), GST_STATE_CHANGE_FAILURE);
    const std::optional<Frame> f = p->pull();
    ASSERT_TRUE(f);
    EXPECT_EQ(stamp(*f), 0u);
    EXPECT_EQ(f->bytes, expectedFrame(*f, SimPicture{6, 3, 1}));
    EXPECT_EQ(state.frames(), 0u);
}

struct StartFault {
    const char* name;
    bool busy;
    bool plugged;
    int code;
};

class SimSourceStartFault : public SimSource, public ::testing::WithParamInterface<StartFault> {};

TEST_P(SimSourceStartFault, PipelineFailsToStartWithTheResourceError) {
    const StartFault c = GetParam();
    state.setFault(Fault::Busy, c.busy);
    state.setPlugged(c.plugged);
    auto p = start();
    EXPECT_EQ(p->play(), GST_STATE_CHANGE_FAILURE);
    const std::optional<simtest::BusError> e = p->waitForError();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->domain, GST_RESOURCE_ERROR);
    EXPECT_EQ(e->code, c.code);
    EXPECT_EQ(state.frames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SimSourceStartFault,
    ::testing::Values(StartFault{"Busy", true, true, GST_RESOURCE_ERROR_BUSY},
                      StartFault{"Unplugged", false, false, GST_RESOURCE_ERROR_NOT_FOUND},
                      StartFault{"BusyAndUnplugged", true, false, GST_RESOURCE_ERROR_BUSY}),
    [](const auto& info) { return std::string(info.param.name); });

class SimSourceLoss : public SimSource, public ::testing::WithParamInterface<bool> {};

TEST_P(SimSourceLoss, DeviceLossPostsAReadErrorAndEndsTheStream) {
    const bool unplug = GetParam();
    auto p = start(sizedCaps(640, 480, 60));
    ASSERT_NE(p->play(), GST_STATE_CHANGE_FAILURE);
    ASSERT_TRUE(p->pull());
    if (unplug)
        state.setPlugged(false);
    else
        state.setFault(Fault::Vanish, true);
    const std::optional<simtest::BusError> e = p->waitForError();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->domain, GST_RESOURCE_ERROR);
    EXPECT_EQ(e->code, GST_RESOURCE_ERROR_READ);
    EXPECT_EQ(e->message, "Could not read from resource.");
    int drained = 0;
    while (p->pull(2 * GST_SECOND))
        ASSERT_LT(++drained, 10) << "frames keep coming after the loss";
    EXPECT_TRUE(p->sinkAtEos());
    const uint64_t counted = state.frames();
    g_usleep(100 * 1000);
    EXPECT_EQ(state.frames(), counted);
}

INSTANTIATE_TEST_SUITE_P(Losses, SimSourceLoss, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Unplug" : "Vanish"; });

// Runs gst_element_set_state(NULL) away from the test thread so a hang fails the test.
bool stopsWithin(GstElement* pipeline, std::chrono::seconds limit) {
    auto stopped = std::async(
        std::launch::async, [pipeline] { return gst_element_set_state(pipeline, GST_STATE_NULL); });
    return stopped.wait_for(limit) == std::future_status::ready &&
           stopped.get() == GST_STATE_CHANGE_SUCCESS;
}

TEST_F(SimSource, StopsPromptlyWhileStreaming) {
    auto p = start(sizedCaps(1280, 720, 60));
    ASSERT_NE(p->play(), GST_STATE_CHANGE_FAILURE);
    ASSERT_TRUE(p->pull());
    EXPECT_TRUE(stopsWithin(p->pipeline(), std::chrono::seconds(5)));
}

struct ClockUnref {
    void operator()(GstClock* c) const { gst_object_unref(c); }
};

TEST_F(SimSource, WaitsOnThePipelineClockAndStopsPromptlyWhileWaiting) {
    auto p = start(sizedCaps(640, 480, 30));
    const std::unique_ptr<GstClock, ClockUnref> clock(gst_test_clock_new());
    gst_pipeline_use_clock(GST_PIPELINE(p->pipeline()), clock.get());
    ASSERT_NE(p->play(), GST_STATE_CHANGE_FAILURE);
    ASSERT_TRUE(p->pull());
    // The clock stands still, so the next frame is not due: the source waits on it.
    EXPECT_FALSE(p->pull(300 * GST_MSECOND));
    GstTestClock* testClock = GST_TEST_CLOCK(clock.get());
    ASSERT_EQ(gst_test_clock_peek_id_count(testClock), 1u);
    ASSERT_TRUE(gst_test_clock_crank(testClock));
    EXPECT_EQ(gst_clock_get_time(clock.get()), GST_SECOND / 30);
    const std::optional<Frame> second = p->pull();
    ASSERT_TRUE(second);
    EXPECT_EQ(stamp(*second), 1u);
    EXPECT_EQ(second->pts, GST_SECOND / 30);
    EXPECT_FALSE(p->pull(300 * GST_MSECOND));
    EXPECT_EQ(gst_test_clock_peek_id_count(testClock), 1u);
    EXPECT_TRUE(stopsWithin(p->pipeline(), std::chrono::seconds(5)));
}

class SimSourceJpeg : public SimSource, public ::testing::WithParamInterface<Mode> {};

TEST_P(SimSourceJpeg, StampSurvivesMjpegAndConversionToRgb) {
    const Mode m = GetParam();
    auto p = start(sizedCaps(m.width, m.height, m.fps) +
                   " jpegenc ! jpegdec ! videoconvert ! video/x-raw,format=RGB !");
    ASSERT_NE(p->play(), GST_STATE_CHANGE_FAILURE);
    std::optional<uint32_t> previous;
    for (int i = 0; i < 10; ++i) {
        const std::optional<Frame> f = p->pull();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->width, m.width);
        const std::optional<uint32_t> s = decodeFrameStampRgb(f->bytes.data(), f->stride);
        ASSERT_TRUE(s) << "frame " << i;
        if (previous) {
            EXPECT_EQ(*s, *previous + 1);
        }
        previous = s;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SimSourceJpeg,
                         ::testing::Values(Mode{1280, 720, 60}, Mode{640, 480, 30}), modeName);

} // namespace
