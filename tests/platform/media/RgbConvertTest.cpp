// The tavelinrgbconvert element alone, driven by a harness: what it makes of the simulated
// magnifier's frames, and of frames a broken device might send.
#include "platform/GstHandles.h"
#include "platform/media/RgbConvertCore.h"
#include "platform/media/TavelinRgbConvert.h"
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

using platform::GstSamplePtr;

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
    platform::GstElementPtr pipeline =
        platform::ownElement(gst_parse_launch((description + "appsink name=sink").c_str(), &error));
    if (error)
        g_error_free(error);
    if (!pipeline)
        return nullptr;
    platform::GstElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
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

HarnessPtr converter(const char* inputCaps) {
    HarnessPtr h(gst_harness_new(platform::media::kRgbConvertFactoryName));
    gst_harness_set_src_caps_str(h.get(), inputCaps);
    return h;
}

// Mean absolute difference per channel value between two RGB frames of kWidth x kHeight.
double meanDifference(GstBuffer* a, int strideA, GstBuffer* b, int strideB) {
    GstMapInfo ma, mb;
    gst_buffer_map(a, &ma, GST_MAP_READ);
    gst_buffer_map(b, &mb, GST_MAP_READ);
    long long total = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < 3 * kWidth; ++x)
            total += std::abs(int(ma.data[y * strideA + x]) - int(mb.data[y * strideB + x]));
    gst_buffer_unmap(a, &ma);
    gst_buffer_unmap(b, &mb);
    return double(total) / (3.0 * kWidth * kHeight);
}

int rgbStride(GstHarness* h) {
    platform::GstCapsPtr caps(gst_pad_get_current_caps(h->sinkpad));
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps.get()) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_RGB ||
        GST_VIDEO_INFO_WIDTH(&info) != kWidth || GST_VIDEO_INFO_HEIGHT(&info) != kHeight)
        return 0;
    return GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
}

} // namespace

TEST(RgbConvert, CameraFramesComeOutAsTheGenericPathMakesThem) {
    struct Case {
        const char* what;
        const char* caps;
        std::string input;
        std::string reference;
        // The fast decoder rounds differently; for YUYV the direct conversion repeats each
        // chroma sample where the generic one interpolates between them.
        double maxDifference;
    };
    const Case cases[] = {
        {"MJPEG", "image/jpeg,width=1280,height=720,framerate=60/1", kSim + "jpegenc ! ",
         kSim + "jpegenc ! jpegdec ! videoconvert ! video/x-raw,format=RGB ! ", 2.5},
        {"YUYV", "video/x-raw,format=YUY2,width=1280,height=720,framerate=60/1", kSim,
         kSim + "videoconvert ! video/x-raw,format=RGB ! ", 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BufferPtr input = bufferOf(pullOne(c.input));
        const BufferPtr reference = bufferOf(pullOne(c.reference));
        ASSERT_TRUE(input && reference);
        HarnessPtr h = converter(c.caps);
        ASSERT_EQ(gst_harness_push(h.get(), gst_buffer_ref(input.get())), GST_FLOW_OK);
        const BufferPtr out(gst_harness_pull(h.get()));
        ASSERT_TRUE(out);
        const int stride = rgbStride(h.get());
        ASSERT_EQ(stride, 3 * kWidth);
        EXPECT_LT(meanDifference(out.get(), stride, reference.get(), 3 * kWidth), c.maxDifference);
        GstMapInfo map;
        ASSERT_TRUE(gst_buffer_map(out.get(), &map, GST_MAP_READ));
        EXPECT_EQ(platform::sim::decodeFrameStampRgb(map.data, stride), 0u);
        gst_buffer_unmap(out.get(), &map);
    }
}

TEST(RgbConvert, RgbPassesThroughTheSameBuffer) {
    const BufferPtr rgb = bufferOf(pullOne(kSim + "videoconvert ! video/x-raw,format=RGB ! "));
    ASSERT_TRUE(rgb);
    HarnessPtr h = converter("video/x-raw,format=RGB,width=1280,height=720,framerate=60/1");
    ASSERT_EQ(gst_harness_push(h.get(), gst_buffer_ref(rgb.get())), GST_FLOW_OK);
    const BufferPtr out(gst_harness_pull(h.get()));
    EXPECT_EQ(out.get(), rgb.get());
}

TEST(RgbConvert, FramesThatDoNotDecodeAreDroppedThenFailTheStream) {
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
    HarnessPtr h = converter("image/jpeg,width=1280,height=720,framerate=60/1");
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
    BufferPtr decoded(gst_harness_pull(h.get()));
    for (int i = 1; i < platform::media::RgbConvertCore::kMaxBadFrames; ++i)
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

// The stamp of the frame the converter made of `frame`, or nullopt when it made none.
std::optional<uint32_t> shownStamp(GstHarness* h, GstBuffer* frame) {
    if (gst_harness_push(h, frame) != GST_FLOW_OK)
        return std::nullopt;
    const BufferPtr out(gst_harness_try_pull(h));
    if (!out)
        return std::nullopt;
    GstMapInfo map;
    gst_buffer_map(out.get(), &map, GST_MAP_READ);
    const std::optional<uint32_t> stamp = platform::sim::decodeFrameStampRgb(map.data, 3 * kWidth);
    gst_buffer_unmap(out.get(), &map);
    return stamp;
}

} // namespace

TEST(RgbConvert, AfterADamagedFrameTheNextGoodOneIsShown) {
    const std::vector<uint8_t> jpeg = goodJpeg();
    ASSERT_FALSE(jpeg.empty());
    for (const DamageCase& c : kDamages) {
        SCOPED_TRACE(c.what);
        HarnessPtr h = converter("image/jpeg,width=1280,height=720,framerate=60/1");
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(shownStamp(h.get(), damaged(jpeg, c.kind, c.turn).release()), std::nullopt)
                << "a frame whose header is broken is dropped";
            EXPECT_EQ(shownStamp(h.get(), bytesBuffer(jpeg).release()), 0u)
                << "round " << round << ": the good frame after it";
        }
    }
}

TEST(RgbConvert, OnlyTenDamagedFramesInARowEndTheStream) {
    const std::vector<uint8_t> jpeg = goodJpeg();
    ASSERT_FALSE(jpeg.empty());
    constexpr int kMax = platform::media::RgbConvertCore::kMaxBadFrames;
    HarnessPtr h = converter("image/jpeg,width=1280,height=720,framerate=60/1");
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
