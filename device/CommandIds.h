#pragma once
// The toolbar's command ids (one per position, the even positions being gaps) and the
// commands of the Help drop-down menu.

namespace device {

inline constexpr int kFirstToolbarId = 501; // position 0
inline constexpr int kToolbarPositions = 8;
inline constexpr int ID_MAGNIFICATION = 502;
inline constexpr int ID_COLOR_IMAGE = 504;
inline constexpr int ID_ROTATE_IMAGE = 506;
inline constexpr int ID_HELP_BUTTON = 508;
inline constexpr int ID_APP_ABOUT_ITEM = 32771;
inline constexpr int ID_MANUAL = 32789;

// Toolbar position (and image slot) of a command id; -1 for an id that is not on the toolbar.
constexpr int toolbarPosition(int commandId) {
    const int position = commandId - kFirstToolbarId;
    return position >= 0 && position < kToolbarPositions ? position : -1;
}

// Image slots whose pictures show the device's state.
inline constexpr int kRatioSlot = 1;
inline constexpr int kColorSlot = 3;
inline constexpr int kHandSlot = 5;

} // namespace device
