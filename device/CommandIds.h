#pragma once
// The commands of the Help drop-down menu. The toolbar's command ids lie with their buttons'
// rows in StripCommands.h.

#include "device/StripCommands.h"

namespace device {

inline constexpr int ID_APP_ABOUT_ITEM = 32771;
inline constexpr int ID_MANUAL = 32789;

} // namespace device
