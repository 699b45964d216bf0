// The ring of frames made beforehand that benchmarks have the simulated source replay: what
// it takes as a ring, and the source handing its frames on in turn, logged by their stamps,
// while the device still comes and goes.

#include "SimPipeline.h"

#include "platform/sim/SimDeviceState.h"
#include "platform/sim/SimFrameRing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform::sim;
using simtest::SimPipeline;

namespace {

struct RingFrame {
    uint32_t stamp;
    std::vector<uint8_t> bytes;
};

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char(v >> (8 * i)));
}

// The layout SimFrameRing reads; `offsetShift` moves every frame's recorded offset.
std::string ringBytes(const char* kind, uint32_t width, uint32_t height,
                      const std::vector<RingFrame>& frames, uint64_t offsetShift = 0) {
    std::string out = "TVLRING1";
    out.append(kind, 4);
    put32(out, width);
    put32(out, height);
    put32(out, uint32_t(frames.size()));
    uint64_t offset = out.size() + 16 * frames.size();
    std::string body;
    for (const RingFrame& f : frames) {
        put32(out, f.stamp);
        put32(out, uint32_t(f.bytes.size()));
        put32(out, uint32_t(offset + offsetShift));
        put32(out, uint32_t((offset + offsetShift) >> 32));
        body.append(f.bytes.begin(), f.bytes.end());
        offset += f.bytes.size();
    }
    return out + body;
}

class TempFile {
public:
    explicit TempFile(const std::string& bytes) {
        char name[] = "/tmp/tavelin-ring-XXXXXX";
        const int fd = mkstemp(name);
        path = name;
        if (fd >= 0) {
            EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
            close(fd);
        }
    }
    ~TempFile() { unlink(path.c_str()); }
    std::string path;
};

// The variables are read when a source is made: set for one test's sources only.
class Environment {
public:
    Environment(const char* name, const std::string& value) : m_name(name) {
        setenv(name, value.c_str(), 1);
    }
    ~Environment() { unsetenv(m_name); }

private:
    const char* m_name;
};

std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

} // namespace

TEST(SimFrameRing, RefusesWhatIsNotARingAndSaysWhy) {
    const std::vector<RingFrame> two = {{7, pattern(64, 1)}, {9, pattern(64, 2)}};
    const std::string good = ringBytes("YUY2", 16, 2, two);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "too short"},
        {"cut in the header", good.substr(0, 20), "too short"},
        {"another magic", "TVLRING2" + good.substr(8), "not a frame ring"},
        {"unknown kind", ringBytes("RGB3", 16, 2, two), "unknown kind"},
        {"odd width", ringBytes("YUY2", 15, 2, two), "impossible size"},
        {"too large", ringBytes("MJPG", 9000, 2, two), "impossible size"},
        {"no frames", ringBytes("YUY2", 16, 2, {}), "no frames"},
        {"more frames than entries", good.substr(0, 20) + "\xff\xff\xff\x0f" + good.substr(24),
         "more than the file holds"},
        {"frame past the end", ringBytes("MJPG", 16, 2, two, 1), "outside the file"},
        {"offset far past the end", ringBytes("MJPG", 16, 2, two, 1ull << 40), "outside the file"},
        {"raw frame of another size", ringBytes("YUY2", 16, 4, two), "wrong size"},
        {"empty frame", ringBytes("MJPG", 16, 2, {{1, {}}}), "outside the file"},
    };
    for (const Case& c : cases) {
        const TempFile file(c.bytes);
        std::string why;
        EXPECT_EQ(SimFrameRing::open(file.path, why), nullptr) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_NE(why.find(file.path), std::string::npos) << c.name << ": " << why;
    }
    std::string why;
    EXPECT_EQ(SimFrameRing::open("/nonexistent/ring", why), nullptr);
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;

    const TempFile file(good);
    const auto ring = SimFrameRing::open(file.path, why);
    ASSERT_NE(ring, nullptr) << why;
    EXPECT_EQ(ring->kind(), SimFrameRing::Kind::Yuy2);
    EXPECT_EQ(ring->count(), 2u);
    // Round and round: frame 2 is frame 0 again.
    EXPECT_EQ(ring->frame(2).stamp, 7u);
    EXPECT_EQ(std::vector<uint8_t>(ring->frame(3).data, ring->frame(3).data + 64), two[1].bytes);
}

TEST(SimFrameRingSource, HandsOnTheFramesInTurnLogsTheirStampsAndStillGoesWithTheDevice) {
    const std::vector<RingFrame> frames = {{7, pattern(64, 1)}, {9, pattern(64, 2)}};
    const TempFile file(ringBytes("YUY2", 16, 2, frames));
    const TempFile log("");
    const Environment ring(SimFrameRing::kEnvironment, file.path);
    const Environment frameLog("TAVELIN_FRAME_LOG", log.path);
    SimDeviceState state;
    state.setPlugged(true);
    SimPipeline p("tavelinsimsrc name=src ! video/x-raw,format=YUY2,framerate=60/1 ! "
                  "appsink name=sink max-buffers=8 sync=false");
    ASSERT_NE(p.source(), nullptr);
    g_object_set(p.source(), "state", &state, nullptr);
    ASSERT_NE(p.play(), GST_STATE_CHANGE_FAILURE);
    for (int i = 0; i < 3; ++i) {
        const auto f = p.pull();
        ASSERT_TRUE(f) << i;
        EXPECT_EQ(f->width, 16);
        EXPECT_EQ(f->height, 2);
        EXPECT_EQ(f->bytes, frames[i % 2].bytes) << i;
    }
    std::ifstream in(log.path);
    std::vector<uint32_t> stamps;
    for (std::string line; std::getline(in, line) && stamps.size() < 3;)
        stamps.push_back(uint32_t(std::stoul(line)));
    EXPECT_EQ(stamps, (std::vector<uint32_t>{7, 9, 7}));

    state.setPlugged(false);
    const auto error = p.waitForError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Could not read from resource.");
}

TEST(SimFrameRingSource, ARingThatCannotBeReadFailsTheStartInsteadOfRendering) {
    const TempFile file("not a ring");
    const Environment ring(SimFrameRing::kEnvironment, file.path);
    SimPipeline p("tavelinsimsrc name=src ! appsink name=sink sync=false");
    p.play();
    const auto error = p.waitForError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Cannot read the frame ring.");
    EXPECT_FALSE(p.pull(GST_SECOND / 10));
}
