#pragma once
// The magnifier's state as the main window last read or set it, with the values it has
// before the first read.

#include "device/MagnifierModel.h"

namespace device {

// A reading-line or reading-mask value that means "none".
inline constexpr int kNoReadingAid = 255;

struct DeviceStatus {
    int m_nRatio = kMagnifier.initialStep; // magnification step
    int m_nColor = 0;                      // colour mode
    int m_nHand = 0;                       // handedness, 0 or 1
    bool m_bLocked = false;
    int m_nLine = 0; // reading line, last read
    int m_nMask = 0; // reading mask, last read
};

} // namespace device
