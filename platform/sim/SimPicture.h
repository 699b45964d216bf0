#pragma once
// What the simulated magnifier shows, decoded from its raw camera properties the way the
// device reads them: magnification step, colour mode and handedness.

#include "platform/sim/SimDeviceState.h"

#include <array>
#include <cstdint>

namespace platform::sim {

struct SimPicture {
    static constexpr int kStepCount = 7;
    static constexpr int kColourModeCount = 5;
    static constexpr std::array<int, kStepCount> kFactors{4, 5, 6, 8, 10, 12, 15};

    int step = 0;       // 0..6
    int colourMode = 0; // 0 natural, 1 black on white, 2 white on black, 3 yellow on black,
                        // 4 black on yellow
    int hand = 0;       // 1: the picture is turned by 180 degrees

    // Only the low nibble of the zoom value is the step; the device treats 7..15 as step 0.
    static SimPicture fromValues(int32_t zoom, int32_t brightness, int32_t backlight) {
        SimPicture p;
        const int nibble = static_cast<int>(static_cast<uint32_t>(zoom) & 0x0Fu);
        p.step = nibble < kStepCount ? nibble : 0;
        p.colourMode = brightness >= 0 && brightness < kColourModeCount ? brightness : 0;
        p.hand = static_cast<int>(static_cast<uint32_t>(backlight) & 1u);
        return p;
    }
    static SimPicture fromState(const SimDeviceState& state) {
        return fromValues(state.value(Property::Zoom), state.value(Property::Brightness),
                          state.value(Property::Backlight));
    }

    int factor() const { return kFactors[static_cast<size_t>(step)]; }
    bool operator==(const SimPicture&) const = default;
};

} // namespace platform::sim
