#pragma once
// The toolbar's command ids (one per position, the even positions being gaps) and the
// commands of the Help drop-down menu. What each button is lies in StripCommands.h.

namespace device {

inline constexpr int kFirstToolbarId = 501; // position 0
inline constexpr int ID_MAGNIFICATION = 502;
inline constexpr int ID_COLOR_IMAGE = 504;
inline constexpr int ID_ROTATE_IMAGE = 506;
inline constexpr int ID_HELP_BUTTON = 508;
inline constexpr int ID_READ_ALOUD = 510;
inline constexpr int ID_APP_ABOUT_ITEM = 32771;
inline constexpr int ID_MANUAL = 32789;

} // namespace device
