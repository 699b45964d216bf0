// The damaged-frame fault: which frames it damages, in which turn, and frames it cannot read.

#include "SimPipeline.h"

#include "platform/sim/SimDeviceState.h"
#include "platform/sim/SimFrameDamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace platform::sim;
using simtest::ElementPtr;
using simtest::SamplePtr;
using simtest::SimPipeline;

namespace {

using Bytes = std::vector<uint8_t>;

// The first `count` JPEG frames of a fresh device with this damage setting.
std::vector<Bytes> encodedFrames(uint32_t damageEvery, int count, uint64_t* damaged = nullptr) {
    SimDeviceState state;
    state.setPlugged(true);
    state.setDamageEvery(damageEvery);
    SimPipeline p("tavelinsimsrc name=src ! video/x-raw,width=640,height=480,framerate=60/1 ! "
                  "jpegenc name=enc ! appsink name=sink sync=false max-buffers=64");
    std::vector<Bytes> frames;
    if (!p.source())
        return frames;
    g_object_set(p.source(), "state", &state, nullptr);
    const ElementPtr encoder(gst_bin_get_by_name(GST_BIN(p.pipeline()), "enc"));
    const ElementPtr sink(gst_bin_get_by_name(GST_BIN(p.pipeline()), "sink"));
    {
        const std::unique_ptr<GstPad, simtest::ObjectUnref> pad(
            gst_element_get_static_pad(encoder.get(), "src"));
        attachFrameDamage(pad.get(), state);
    }
    if (p.play() == GST_STATE_CHANGE_FAILURE)
        return frames;
    for (int i = 0; i < count; ++i) {
        const SamplePtr sample(
            gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 5 * GST_SECOND));
        if (!sample)
            break;
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample.get());
        gst_buffer_map(buffer, &map, GST_MAP_READ);
        frames.emplace_back(map.data, map.data + map.size);
        gst_buffer_unmap(buffer, &map);
    }
    gst_element_set_state(p.pipeline(), GST_STATE_NULL);
    if (damaged)
        *damaged = state.damagedFrames();
    return frames;
}

} // namespace

TEST(SimFrameDamage, EveryThirdFrameIsDamagedTheKindsTakingTurns) {
    constexpr int kFrames = 3 * (kDamageKinds + 1);
    const std::vector<Bytes> clean = encodedFrames(0, kFrames);
    uint64_t damagedCount = 0;
    const std::vector<Bytes> seen = encodedFrames(3, kFrames, &damagedCount);
    ASSERT_EQ(clean.size(), size_t(kFrames));
    ASSERT_EQ(seen.size(), size_t(kFrames));
    EXPECT_EQ(damagedCount, uint64_t(kDamageKinds + 1));
    uint64_t damaged = 0;
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        Bytes expected = clean[i];
        if (i % 3 == 2) {
            expected.resize(
                damageJpeg(expected.data(), expected.size(), damageOf(damaged), turnOf(damaged)));
            ++damaged;
            EXPECT_NE(expected, clean[i]) << "the damage changed nothing";
        }
        EXPECT_EQ(seen[i], expected);
    }
}

TEST(SimFrameDamage, CountingStartsAgainAtEachChange) {
    SimDeviceState state;
    EXPECT_FALSE(state.takeDamage()) << "off at start";
    state.setDamageEvery(4);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(state.takeDamage());
    EXPECT_EQ(state.takeDamage(), 0u);
    EXPECT_FALSE(state.takeDamage());
    state.setDamageEvery(1);
    EXPECT_EQ(state.takeDamage(), 1u) << "the very next frame";
    EXPECT_EQ(state.takeDamage(), 2u);
    state.setDamageEvery(0);
    EXPECT_FALSE(state.takeDamage());
    EXPECT_EQ(state.damagedFrames(), 3u);
}

TEST(SimFrameDamage, FramesItCannotReadGetNoiseWithinTheirSize) {
    const Bytes cases[] = {
        {},
        {0xFF},
        {0xFF, 0xD8},
        {0xFF, 0xD8, 0xFF},
        {0xFF, 0xD8, 0xFF, 0xC0, 0x40, 0x00, 0x08}, // a segment longer than the frame
        {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x01, 0x00}, // a length shorter than itself
        {0xFF, 0xD8, 0xFF, 0xDA},                   // scan data at once, no header
    };
    for (const Bytes& frame : cases) {
        for (int kind = 0; kind < kDamageKinds; ++kind) {
            SCOPED_TRACE("size " + std::to_string(frame.size()) + ", kind " + std::to_string(kind));
            // Exactly sized copies, so the address sanitizer sees any read beyond the end.
            const std::unique_ptr<uint8_t[]> bytes(new uint8_t[frame.size()]);
            std::copy(frame.begin(), frame.end(), bytes.get());
            const size_t size = damageJpeg(bytes.get(), frame.size(), Damage(kind), 1);
            EXPECT_LE(size, frame.size());
        }
    }
}
