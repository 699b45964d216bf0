#pragma once
// What the simulated magnifier shows, decoded from its raw camera properties the way the
// device reads them: magnification step, colour mode and handedness, by its model's row.

#include "platform/sim/SimDeviceState.h"
#include "res/MagnifierModel.h"

#include <cstdint>

namespace platform::sim {

struct SimPicture {
    int step = 0;       // an index of the model's zoom table
    int colourMode = 0; // an index of the model's colour modes; 0 is natural
    int hand = 0;       // 1: the picture is turned by 180 degrees
    const model::MagnifierModel* model = &model::kMagnifier;

    // Only the zoom value's step bits count; the device treats a value above its table as
    // step 0, and a colour mode past its modes as natural.
    static SimPicture fromValues(int32_t zoom, int32_t brightness, int32_t backlight,
                                 const model::MagnifierModel& m = model::kMagnifier) {
        SimPicture p;
        const int bits = m.zoomBits(zoom);
        p.step = m.isStep(bits) ? bits : 0;
        p.colourMode = m.isColourMode(brightness) ? brightness : 0;
        p.hand = m.handBits(backlight);
        p.model = &m;
        return p;
    }
    static SimPicture fromState(const SimDeviceState& state) {
        return fromValues(state.value(Property::Zoom), state.value(Property::Brightness),
                          state.value(Property::Backlight), state.model());
    }

    int factor() const { return model->zoom[static_cast<std::size_t>(step)].factor; }
    const model::ColourMode& colour() const {
        return model->colours[static_cast<std::size_t>(colourMode)];
    }
    bool operator==(const SimPicture&) const = default;
};

} // namespace platform::sim
