#pragma once
// A picture put under the simulated magnifier in place of its built-in page: decoded once,
// RGB24, shared read-only between whoever put it there and the streaming thread.

#include <cstdint>
#include <vector>

namespace platform::sim {

struct SimPageImage {
    // Beyond this a picture is refused rather than held in memory.
    static constexpr int64_t kMaxPixels = 40'000'000;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // width * height * 3, rows without padding
};

} // namespace platform::sim
