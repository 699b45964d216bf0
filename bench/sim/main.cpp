// tavelin-bench-sim [FRAMES]: what the simulated magnifier's renderer costs per 1280x720 YUY2
// frame, in microseconds (the median over rounds of FRAMES frames, 600 by default):
//   cached-us        the same picture frame after frame, only the stamp new
//   new-picture-us   a new zoom step every frame, each picture drawn afresh
#include "platform/sim/SimFrameRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace platform::sim;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kRounds = 5;

double medianUsPerFrame(int frames, bool changePicture) {
    std::vector<uint8_t> frame(static_cast<size_t>(kWidth) * 2 * kHeight);
    SimFrameRenderer renderer;
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            const SimPicture picture{changePicture ? i % model::kMagnifier.steps() : 4, 0, 0};
            if (!renderer.render(frame.data(), kWidth * 2, kWidth, kHeight, picture,
                                 static_cast<uint32_t>(i))) {
                std::fprintf(stderr, "the renderer refused a %dx%d frame\n", kWidth, kHeight);
                std::exit(1);
            }
        }
        rounds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count() /
            frames);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames < 1 || argc > 2) {
        std::fprintf(stderr, "usage: tavelin-bench-sim [FRAMES]\n");
        return 2;
    }
    std::printf("cached-us %.1f\n", medianUsPerFrame(frames, false));
    // A new picture costs far more: fewer frames give the same certainty.
    std::printf("new-picture-us %.1f\n", medianUsPerFrame(std::max(1, frames / 8), true));
    return 0;
}
