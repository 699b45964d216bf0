#pragma once
// What the simulated magnifier shows, decoded from its raw camera properties the way the
// device reads them: magnification step, colour mode and handedness.

#include "platform/sim/SimDeviceState.h"
#include "res/MagnifierModel.h"

#include <array>
#include <cstdint>

namespace platform::sim {

// The simulated device is the first model of the table.
struct SimPicture {
    static constexpr const model::MagnifierModel& kModel = model::kMagnifier;
    static constexpr int kStepCount = kModel.steps();
    static constexpr int kColourModeCount = kModel.colourModes();
    static constexpr std::array<int, kStepCount> kFactors = [] {
        std::array<int, kStepCount> factors{};
        for (int step = 0; step < kStepCount; ++step)
            factors[static_cast<std::size_t>(step)] =
                kModel.zoom[static_cast<std::size_t>(step)].factor;
        return factors;
    }();

    int step = 0;       // 0..6
    int colourMode = 0; // 0 natural, 1 black on white, 2 white on black, 3 yellow on black,
                        // 4 black on yellow
    int hand = 0;       // 1: the picture is turned by 180 degrees

    // Only the zoom value's step bits count; the device treats a value above its table as
    // step 0.
    static SimPicture fromValues(int32_t zoom, int32_t brightness, int32_t backlight) {
        SimPicture p;
        const int bits = kModel.zoomBits(zoom);
        p.step = kModel.isStep(bits) ? bits : 0;
        p.colourMode = brightness >= 0 && brightness < kColourModeCount ? brightness : 0;
        p.hand = kModel.handBits(backlight);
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
