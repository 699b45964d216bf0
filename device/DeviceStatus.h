#pragma once
// The magnifier's state as the main window last read or set it, with the values it has
// before the first read.

namespace device {

// Steps 0..6 stand for 4x, 5x, 6x, 8x, 10x, 12x and 15x.
inline constexpr int kRatioSteps = 7;
inline constexpr int kColorModes = 5;
// The model marker of a device the viewer does not control.
inline constexpr int kLockedModel = 5;
// A reading-line or reading-mask value that means "none".
inline constexpr int kNoReadingAid = 255;

struct DeviceStatus {
    int m_nRatio = 4; // magnification step
    int m_nColor = 0; // colour mode
    int m_nHand = 0;  // handedness, 0 or 1
    bool m_bLocked = false;
    int m_nLine = 0; // reading line, last read
    int m_nMask = 0; // reading mask, last read
};

} // namespace device
