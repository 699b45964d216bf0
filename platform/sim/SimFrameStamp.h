#pragma once
// The machine-readable frame number in the top rows of every simulated frame: rows 0..7,
// bit b (most significant first) fills x = 16b .. 16b+15, luma 235 for 1 and 16 for 0.
// The layout matches the test rig's camera so one decoder reads both.

#include <cstdint>
#include <optional>

namespace platform::sim {

class SimFrameStamp {
public:
    static constexpr int kRows = 8;
    static constexpr int kBits = 32;
    static constexpr int kBitWidth = 16;
    static constexpr int kWidth = kBits * kBitWidth;

    // Fills rows 0..7 of a YUY2 frame; pixels right of the 32 bits are stamp black.
    static void drawYuy2(uint8_t* frame, int strideBytes, int width, uint32_t frameNumber);
};

// Both read bit b at x = 16b + 8, y = 4 and return nullopt unless every sample is clearly
// black or white; the frame must be at least 512 pixels wide.
std::optional<uint32_t> decodeFrameStampYuy2(const uint8_t* frame, int strideBytes);
std::optional<uint32_t> decodeFrameStampRgb(const uint8_t* rgb, int strideBytes);

} // namespace platform::sim
