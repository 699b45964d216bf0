#pragma once
// The value types that describe what a video node can deliver.

#include <cstdint>
#include <vector>

namespace platform::v4l2 {

// Seconds per frame: 1/30 is thirty frames a second; 0/0 where nobody says.
struct Fraction {
    uint32_t numerator = 0;
    uint32_t denominator = 0;

    bool valid() const { return numerator != 0 && denominator != 0; }
    // The same duration however written: 2/60 equals 1/30.
    bool sameAs(const Fraction& other) const {
        return uint64_t{numerator} * other.denominator == uint64_t{other.numerator} * denominator;
    }
    bool operator==(const Fraction&) const = default;
};

// One pixel format at one frame size, with the frame intervals the driver lists for it (empty
// when the driver lists none).
struct Format {
    uint32_t fourcc = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Fraction> intervals;
};

} // namespace platform::v4l2
