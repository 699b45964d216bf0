#pragma once
// The magnifier's state as the main window last read or set it, with the values it has
// before the first read.

#include "device/MagnifierModel.h"

#include <algorithm>
#include <optional>

namespace device {

// A reading-line or reading-mask value that means "none".
inline constexpr int kNoReadingAid = 255;

// The values a control takes, as the device answered when it was connected: min to max in
// steps of `step`.
struct AcceptedValues {
    int min = 0;
    int max = 0;
    int step = 1;

    constexpr bool accepts(int v) const {
        return v >= min && v <= max && (step <= 1 || (v - min) % step == 0);
    }
    // The nearest accepted value above (below) v; nothing at the end.
    constexpr std::optional<int> above(int v) const {
        for (int next = std::max(v + 1, min); next <= max; ++next)
            if (accepts(next))
                return next;
        return std::nullopt;
    }
    constexpr std::optional<int> below(int v) const {
        for (int next = std::min(v - 1, max); next >= min; --next)
            if (accepts(next))
                return next;
        return std::nullopt;
    }
    // The value a button's press goes to: the next one up, after the last the first. A value
    // outside them (the device's own) goes to the next one up as well.
    constexpr int next(int v) const { return above(v).value_or(above(min - 1).value_or(v)); }
};

struct DeviceStatus {
    int m_nRatio = kMagnifier.initialStep; // magnification step
    int m_nColor = 0;                      // colour mode
    int m_nHand = 0;                       // handedness, 0 or 1
    bool m_bLocked = false;
    int m_nLine = 0; // reading line, last read
    int m_nMask = 0; // reading mask, last read
    // The steps and colour modes that both the model's table and the device take.
    AcceptedValues m_ratioSteps{0, kMagnifier.steps() - 1};
    AcceptedValues m_colorModes{0, kMagnifier.colourModes() - 1};
};

} // namespace device
