// The tavelinrgbconvert element alone, driven by a harness: what it makes of the simulated
// magnifier's frames, and of frames a broken device might send.
#include "platform/base/GstHandles.h"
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

constexpr const char* kRgbOut = "video/x-raw,format=RGB";
constexpr const char* kBgrxOut = "video/x-raw,format=BGRx";

// The converter between caps; by default downstream takes only 24-bit RGB, as the grabber's
// callback does.
HarnessPtr converter(const char* inputCaps, const char* outputCaps = kRgbOut, bool keepYuy2 = false,
                     bool keepJpeg = false) {
    HarnessPtr h(gst_harness_new(platform::media::kRgbConvertFactoryName));
    if (keepYuy2)
        g_object_set(h->element, platform::media::kRgbConvertKeepYuy2, TRUE, nullptr);
    if (keepJpeg)
        g_object_set(h->element, platform::media::kRgbConvertKeepJpeg, TRUE, nullptr);
    gst_harness_set_src_caps_str(h.get(), inputCaps);
    if (outputCaps)
        gst_harness_set_sink_caps_str(h.get(), outputCaps);
    return h;
}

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

// The stride of the negotiated output when it is `format` at the camera's size, else 0.
int outputStride(GstHarness* h, GstVideoFormat format = GST_VIDEO_FORMAT_RGB) {
    platform::base::GstCapsPtr caps(gst_pad_get_current_caps(h->sinkpad));
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps.get()) ||
        GST_VIDEO_INFO_FORMAT(&info) != format || GST_VIDEO_INFO_WIDTH(&info) != kWidth ||
        GST_VIDEO_INFO_HEIGHT(&info) != kHeight)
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
    struct Output {
        const char* caps; // null: whatever the converter prefers
        GstVideoFormat format;
        int bytes;
    };
    // A window takes the 32-bit form, and gets it when nothing downstream says otherwise.
    const Output outputs[] = {{kRgbOut, GST_VIDEO_FORMAT_RGB, 3},
                              {kBgrxOut, GST_VIDEO_FORMAT_BGRx, 4},
                              {nullptr, GST_VIDEO_FORMAT_BGRx, 4}};
    for (const Case& c : cases) {
        const BufferPtr input = bufferOf(pullOne(c.input));
        const BufferPtr reference = bufferOf(pullOne(c.reference));
        ASSERT_TRUE(input && reference);
        const std::vector<uint8_t> want = rgbOf(reference.get(), 3 * kWidth, false);
        for (const Output& o : outputs) {
            SCOPED_TRACE(std::string(c.what) + " to " + (o.caps ? o.caps : "any"));
            HarnessPtr h = converter(c.caps, o.caps);
            ASSERT_EQ(gst_harness_push(h.get(), gst_buffer_ref(input.get())), GST_FLOW_OK);
            const BufferPtr out(gst_harness_pull(h.get()));
            ASSERT_TRUE(out);
            const int stride = outputStride(h.get(), o.format);
            ASSERT_EQ(stride, o.bytes * kWidth);
            const std::vector<uint8_t> got = rgbOf(out.get(), stride, o.bytes == 4);
            EXPECT_LT(meanDifference(got, want), c.maxDifference);
            EXPECT_EQ(platform::sim::decodeFrameStampRgb(got.data(), 3 * kWidth), 0u);
            if (o.bytes == 4) {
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

TEST(RgbConvert, OnePackedFormMakesTheOtherExactly) {
    const BufferPtr rgb = bufferOf(pullOne(kSim + "videoconvert ! video/x-raw,format=RGB ! "));
    const BufferPtr bgrx = bufferOf(pullOne(kSim + "videoconvert ! video/x-raw,format=BGRx ! "));
    ASSERT_TRUE(rgb && bgrx);
    const std::vector<uint8_t> want = rgbOf(rgb.get(), 3 * kWidth, false);
    struct Case {
        const char* what;
        const char* in;
        GstBuffer* frame;
        const char* out;
        GstVideoFormat format;
        int bytes;
    };
    const Case cases[] = {
        {"RGB to BGRx", "video/x-raw,format=RGB,width=1280,height=720,framerate=60/1", rgb.get(),
         kBgrxOut, GST_VIDEO_FORMAT_BGRx, 4},
        {"BGRx to RGB", "video/x-raw,format=BGRx,width=1280,height=720,framerate=60/1", bgrx.get(),
         kRgbOut, GST_VIDEO_FORMAT_RGB, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HarnessPtr h = converter(c.in, c.out);
        ASSERT_EQ(gst_harness_push(h.get(), gst_buffer_ref(c.frame)), GST_FLOW_OK);
        const BufferPtr out(gst_harness_pull(h.get()));
        ASSERT_TRUE(out);
        const int stride = outputStride(h.get(), c.format);
        ASSERT_EQ(stride, c.bytes * kWidth);
        EXPECT_EQ(rgbOf(out.get(), stride, c.bytes == 4), want);
    }
}

TEST(RgbConvert, PackedRgbInTheFormAskedForPassesThroughTheSameBuffer) {
    for (const char* format : {"RGB", "BGRx"}) {
        SCOPED_TRACE(format);
        const std::string raw = std::string("video/x-raw,format=") + format;
        const BufferPtr frame = bufferOf(pullOne(kSim + "videoconvert ! " + raw + " ! "));
        ASSERT_TRUE(frame);
        HarnessPtr h = converter((raw + ",width=1280,height=720,framerate=60/1").c_str(), nullptr);
        ASSERT_EQ(gst_harness_push(h.get(), gst_buffer_ref(frame.get())), GST_FLOW_OK);
        const BufferPtr out(gst_harness_pull(h.get()));
        EXPECT_EQ(out.get(), frame.get());
    }
}

TEST(RgbConvert, YuyvKeptForAWindowPassesThroughTheSameBufferAndMjpegStillDecodes) {
    struct Case {
        const char* what;
        const char* caps;
        std::string input;
        GstVideoFormat format; // what comes out, asked for nothing else
    };
    const Case cases[] = {
        {"YUYV", "video/x-raw,format=YUY2,width=1280,height=720,framerate=60/1", kSim,
         GST_VIDEO_FORMAT_YUY2},
        {"MJPEG", "image/jpeg,width=1280,height=720,framerate=60/1", kSim + "jpegenc ! ",
         GST_VIDEO_FORMAT_BGRx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BufferPtr frame = bufferOf(pullOne(c.input));
        ASSERT_TRUE(frame);
        HarnessPtr h = converter(c.caps, nullptr, true);
        ASSERT_EQ(gst_harness_push(h.get(), gst_buffer_ref(frame.get())), GST_FLOW_OK);
        const BufferPtr out(gst_harness_pull(h.get()));
        ASSERT_TRUE(out);
        EXPECT_NE(outputStride(h.get(), c.format), 0);
        EXPECT_EQ(out.get() == frame.get(), c.format == GST_VIDEO_FORMAT_YUY2);
    }
}

TEST(RgbConvert, MjpegKeptForAWindowPassesThroughTheSameBufferAsTheCameraSentIt) {
    const BufferPtr frame = bufferOf(pullOne(kSim + "jpegenc ! "));
    ASSERT_TRUE(frame);
    HarnessPtr h =
        converter("image/jpeg,width=1280,height=720,framerate=60/1", nullptr, true, true);
    ASSERT_EQ(gst_harness_push(h.get(), gst_buffer_ref(frame.get())), GST_FLOW_OK);
    const BufferPtr out(gst_harness_pull(h.get()));
    EXPECT_EQ(out.get(), frame.get());
    const platform::base::GstCapsPtr caps(gst_pad_get_current_caps(h->sinkpad));
    ASSERT_TRUE(caps);
    EXPECT_TRUE(gst_structure_has_name(gst_caps_get_structure(caps.get(), 0), "image/jpeg"));
    // Asked for 32 bits only, it still decodes.
    HarnessPtr decoding =
        converter("image/jpeg,width=1280,height=720,framerate=60/1", kBgrxOut, true, true);
    ASSERT_EQ(gst_harness_push(decoding.get(), gst_buffer_ref(frame.get())), GST_FLOW_OK);
    const BufferPtr decoded(gst_harness_pull(decoding.get()));
    EXPECT_NE(decoded.get(), frame.get());
    EXPECT_NE(outputStride(decoding.get(), GST_VIDEO_FORMAT_BGRx), 0);
}

// Decoded, and passed through for the window that decodes it: the markers are checked on the
// way, so the same frames are refused either way.
class FramesThatDoNotDecode : public testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(DecodedOrKept, FramesThatDoNotDecode, testing::Bool());

TEST_P(FramesThatDoNotDecode, AreDroppedThenFailTheStream) {
    const bool kept = GetParam();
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
    HarnessPtr h = converter("image/jpeg,width=1280,height=720,framerate=60/1",
                             kept ? nullptr : kRgbOut, false, kept);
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
    EXPECT_EQ(decoded.get() == good.get(), kept);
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
