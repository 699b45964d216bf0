// What the pipeline makes of camera frames: the 24-bit and 32-bit forms the grabber's
// callback and the window get, against GStreamer's generic path; and the check that frames a
// broken device might send meet on their way to the window, driven by a harness.
#include "platform/base/GstHandles.h"
#include "platform/media/JpegToRgb.h"
#include "platform/media/StreamPipeline.h"
#include "platform/media/Yuy2ToRgb.h"
#include "platform/sim/SimFrameDamage.h"
#include "platform/sim/SimFrameStamp.h"

#include <gst/app/gstappsink.h>
#include <gst/check/gstharness.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using platform::base::GstSamplePtr;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const std::string kSim = "tavelinsimsrc num-buffers=1 ! video/x-raw,width=1280,height=720 ! ";

struct HarnessFree {
    void operator()(GstHarness* h) const { gst_harness_teardown(h); }
};
using HarnessPtr = std::unique_ptr<GstHarness, HarnessFree>;
struct BufferUnref {
    void operator()(GstBuffer* b) const { gst_buffer_unref(b); }
};
using BufferPtr = std::unique_ptr<GstBuffer, BufferUnref>;

// The one frame at the appsink "sink" of a pipeline description.
GstSamplePtr pullOne(const std::string& description) {
    GError* error = nullptr;
    platform::base::GstElementPtr pipeline = platform::base::ownElement(
        gst_parse_launch((description + "appsink name=sink").c_str(), &error));
    if (error)
        g_error_free(error);
    if (!pipeline)
        return nullptr;
    platform::base::GstElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    GstSamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 10 * GST_SECOND));
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return sample;
}

BufferPtr bufferOf(const GstSamplePtr& sample) {
    return BufferPtr(sample ? gst_buffer_ref(gst_sample_get_buffer(sample.get())) : nullptr);
}

BufferPtr bytesBuffer(std::vector<uint8_t> bytes) {
    GstBuffer* b = gst_buffer_new_allocate(nullptr, bytes.size(), nullptr);
    gst_buffer_fill(b, 0, bytes.data(), bytes.size());
    return BufferPtr(b);
}

// The check where the pipeline puts it, on the pad frames enter the sink by; what passes
// comes out of the harness.
HarnessPtr checked(const char* inputCaps) {
    HarnessPtr h(gst_harness_new("capsfilter"));
    const platform::base::GstPadPtr pad(gst_element_get_static_pad(h->element, "src"));
    platform::media::checkJpegFrames(pad.get());
    gst_harness_set_src_caps_str(h.get(), inputCaps);
    return h;
}

constexpr const char* kJpeg720p = "image/jpeg,width=1280,height=720,framerate=60/1";

// A frame's pixels as 24-bit R, G, B rows 3 * kWidth apart, from RGB or BGRx.
std::vector<uint8_t> rgbOf(GstBuffer* frame, int stride, bool bgrx) {
    std::vector<uint8_t> rgb(size_t(3) * kWidth * kHeight);
    GstMapInfo map;
    if (!gst_buffer_map(frame, &map, GST_MAP_READ))
        return {};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = map.data + y * stride + (bgrx ? 4 : 3) * x;
            uint8_t* q = rgb.data() + 3 * (y * kWidth + x);
            q[0] = bgrx ? p[2] : p[0];
            q[1] = p[1];
            q[2] = bgrx ? p[0] : p[2];
        }
    gst_buffer_unmap(frame, &map);
    return rgb;
}

// Mean absolute difference per channel value between two RGB frames of kWidth x kHeight.
double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty())
        return 255.0;
    long long total = 0;
    for (size_t i = 0; i < a.size(); ++i)
        total += std::abs(int(a[i]) - int(b[i]));
    return double(total) / double(a.size());
}

} // namespace

TEST(CameraFrames, ConvertAsTheGenericPathMakesThem) {
    struct Case {
        const char* what;
        std::string input;
        std::string reference;
        // The fast decoder rounds differently; for YUYV the direct conversion repeats each
        // chroma sample where the generic one interpolates between them.
        double maxDifference;
    };
    const Case cases[] = {
        {"MJPEG", kSim + "jpegenc ! ",
         kSim + "jpegenc ! jpegdec ! videoconvert ! video/x-raw,format=RGB ! ", 2.5},
        {"YUYV", kSim, kSim + "videoconvert ! video/x-raw,format=RGB ! ", 3.0},
    };
    for (const Case& c : cases) {
        const BufferPtr input = bufferOf(pullOne(c.input));
        const BufferPtr reference = bufferOf(pullOne(c.reference));
        ASSERT_TRUE(input && reference);
        const std::vector<uint8_t> want = rgbOf(reference.get(), 3 * kWidth, false);
        const platform::base::GstBufferMapping in(input.get(), GST_MAP_READ);
        ASSERT_TRUE(in.ok());
        // The callback's 24 bits and the window's 32.
        for (const int bytes : {3, 4}) {
            SCOPED_TRACE(std::string(c.what) + (bytes == 3 ? " to RGB" : " to BGRx"));
            const int stride = bytes * kWidth;
            BufferPtr out(gst_buffer_new_allocate(nullptr, size_t(stride) * kHeight, nullptr));
            {
                const platform::base::GstBufferMapping to(out.get(), GST_MAP_WRITE);
                ASSERT_TRUE(to.ok());
                bool made = false;
                if (c.what == std::string("MJPEG"))
                    made = platform::media::JpegToRgb().decode(
                               in.data(), in.size(), to.data(), kWidth, kHeight, stride,
                               bytes == 4 ? platform::media::JpegToRgb::Pixels::Bgrx
                                          : platform::media::JpegToRgb::Pixels::Rgb) ==
                           platform::media::JpegToRgb::Result::Ok;
                else if (bytes == 4)
                    made = platform::media::Yuy2ToRgb::toBgrx(in.data(), 2 * kWidth, to.data(),
                                                              stride, kWidth, kHeight);
                else
                    made = platform::media::Yuy2ToRgb().convert(in.data(), 2 * kWidth, to.data(),
                                                                stride, kWidth, kHeight);
                ASSERT_TRUE(made);
            }
            const std::vector<uint8_t> got = rgbOf(out.get(), stride, bytes == 4);
            EXPECT_LT(meanDifference(got, want), c.maxDifference);
            EXPECT_EQ(platform::sim::decodeFrameStampRgb(got.data(), 3 * kWidth), 0u);
            if (bytes == 4) {
                // The fourth byte is opaque: the window's buffer may hold alpha.
                GstMapInfo map;
                ASSERT_TRUE(gst_buffer_map(out.get(), &map, GST_MAP_READ));
                size_t clear = 0;
                for (size_t i = 3; i < map.size; i += 4)
                    clear += map.data[i] != 0xFF;
                gst_buffer_unmap(out.get(), &map);
                EXPECT_EQ(clear, 0u);
            }
        }
    }
}

TEST(CameraFrames, YuyvPassesTheCheckUntouched) {
    const BufferPtr frame = bufferOf(pullOne(kSim));
    ASSERT_TRUE(frame);
    HarnessPtr h = checked("video/x-raw,format=YUY2,width=1280,height=720,framerate=60/1");
    ASSERT_EQ(gst_harness_push(h.get(), gst_buffer_ref(frame.get())), GST_FLOW_OK);
    const BufferPtr out(gst_harness_pull(h.get()));
    EXPECT_EQ(out.get(), frame.get());
}

// The window decodes JPEG as it paints; its markers are checked on the way, so a frame that
// would not show is never handed to it.
TEST(CameraFrames, JpegThatDoesNotReadIsDroppedThenFailsTheStream) {
    const BufferPtr good = bufferOf(pullOne(kSim + "jpegenc ! "));
    const BufferPtr small =
        bufferOf(pullOne("tavelinsimsrc num-buffers=1 ! video/x-raw,width=640,height=480 ! "
                         "jpegenc ! "));
    ASSERT_TRUE(good && small);
    GstMapInfo map;
    ASSERT_TRUE(gst_buffer_map(good.get(), &map, GST_MAP_READ));
    const std::vector<uint8_t> jpeg(map.data, map.data + map.size);
    gst_buffer_unmap(good.get(), &map);
    struct Case {
        const char* what;
        BufferPtr frame;
    };
    Case bad[] = {
        {"noise", bytesBuffer(std::vector<uint8_t>(4096, 0x5A))},
        {"empty", bytesBuffer({})},
        {"only the start of a header", bytesBuffer({jpeg.begin(), jpeg.begin() + 20})},
        {"another size than negotiated", BufferPtr(gst_buffer_ref(small.get()))},
    };
    HarnessPtr h = checked(kJpeg720p);
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gst_harness_push(h.get(), gst_buffer_ref(c.frame.get())), GST_FLOW_OK);
        EXPECT_EQ(gst_harness_try_pull(h.get()), nullptr) << "dropped, not shown";
    }
    // A frame cut short still decodes as far as it goes: shown, no crash.
    EXPECT_EQ(gst_harness_push(
                  h.get(), bytesBuffer({jpeg.begin(), jpeg.begin() + jpeg.size() / 2}).release()),
              GST_FLOW_OK);
    BufferPtr shown(gst_harness_try_pull(h.get()));
    EXPECT_TRUE(shown);
    // Good frames reset the count; then only kMaxBadFrames bad ones in a row end the stream.
    ASSERT_EQ(gst_harness_push(h.get(), gst_buffer_ref(good.get())), GST_FLOW_OK);
    BufferPtr passed(gst_harness_pull(h.get()));
    EXPECT_EQ(passed.get(), good.get()) << "as the camera sent it";
    for (int i = 1; i < platform::media::kMaxBadFrames; ++i)
        ASSERT_EQ(gst_harness_push(h.get(), gst_buffer_ref(bad[0].frame.get())), GST_FLOW_OK);
    EXPECT_EQ(gst_harness_push(h.get(), gst_buffer_ref(bad[0].frame.get())), GST_FLOW_ERROR);
}

namespace {

using platform::sim::Damage;

struct DamageCase {
    const char* what;
    Damage kind;
    uint64_t turn;
};
constexpr DamageCase kDamages[] = {
    {"a broken frame header", Damage::Header, 0},
    {"an impossible Huffman table", Damage::HuffmanTable, 0},
    {"a 0x0 frame", Damage::Size, 0},
    {"a 65535x65535 frame", Damage::Size, 1},
    {"a header cut short", Damage::Truncation, 0},
    {"noise after the start marker", Damage::Noise, 0},
    {"other noise", Damage::Noise, 1},
};

BufferPtr damaged(const std::vector<uint8_t>& jpeg, Damage kind, uint64_t turn) {
    std::vector<uint8_t> bytes = jpeg;
    bytes.resize(platform::sim::damageJpeg(bytes.data(), bytes.size(), kind, turn));
    return bytesBuffer(std::move(bytes));
}

std::vector<uint8_t> goodJpeg() {
    const BufferPtr good = bufferOf(pullOne(kSim + "jpegenc ! "));
    if (!good)
        return {};
    GstMapInfo map;
    gst_buffer_map(good.get(), &map, GST_MAP_READ);
    std::vector<uint8_t> jpeg(map.data, map.data + map.size);
    gst_buffer_unmap(good.get(), &map);
    return jpeg;
}

// The stamp of the frame the check let through of `frame`, as the window decodes it, or
// nullopt when it let none through.
std::optional<uint32_t> shownStamp(GstHarness* h, GstBuffer* frame) {
    if (gst_harness_push(h, frame) != GST_FLOW_OK)
        return std::nullopt;
    const BufferPtr out(gst_harness_try_pull(h));
    if (!out)
        return std::nullopt;
    const platform::base::GstBufferMapping map(out.get(), GST_MAP_READ);
    std::vector<uint8_t> rgb(size_t(3) * kWidth * kHeight);
    if (!map.ok() ||
        platform::media::JpegToRgb().decode(map.data(), map.size(), rgb.data(), kWidth, kHeight,
                                            3 * kWidth) != platform::media::JpegToRgb::Result::Ok)
        return std::nullopt;
    return platform::sim::decodeFrameStampRgb(rgb.data(), 3 * kWidth);
}

} // namespace

TEST(CameraFrames, AfterADamagedFrameTheNextGoodOneIsShown) {
    const std::vector<uint8_t> jpeg = goodJpeg();
    ASSERT_FALSE(jpeg.empty());
    for (const DamageCase& c : kDamages) {
        SCOPED_TRACE(c.what);
        HarnessPtr h = checked(kJpeg720p);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(shownStamp(h.get(), damaged(jpeg, c.kind, c.turn).release()), std::nullopt)
                << "a frame whose header is broken is dropped";
            EXPECT_EQ(shownStamp(h.get(), bytesBuffer(jpeg).release()), 0u)
                << "round " << round << ": the good frame after it";
        }
    }
}

TEST(CameraFrames, OnlyTenDamagedFramesInARowEndTheStream) {
    const std::vector<uint8_t> jpeg = goodJpeg();
    ASSERT_FALSE(jpeg.empty());
    constexpr int kMax = platform::media::kMaxBadFrames;
    HarnessPtr h = checked(kJpeg720p);
    uint64_t damagedSoFar = 0;
    auto next = [&] {
        const uint64_t n = damagedSoFar++;
        return damaged(jpeg, platform::sim::damageOf(n), platform::sim::turnOf(n)).release();
    };
    for (int run = 0; run < 3; ++run) {
        for (int i = 1; i < kMax; ++i)
            ASSERT_EQ(gst_harness_push(h.get(), next()), GST_FLOW_OK) << "run " << run;
        ASSERT_EQ(shownStamp(h.get(), bytesBuffer(jpeg).release()), 0u) << "run " << run;
    }
    for (int i = 1; i < kMax; ++i)
        ASSERT_EQ(gst_harness_push(h.get(), next()), GST_FLOW_OK);
    EXPECT_EQ(gst_harness_push(h.get(), next()), GST_FLOW_ERROR);
}
