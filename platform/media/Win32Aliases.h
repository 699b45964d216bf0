#pragma once
// The Win32 names the capture framework's interfaces use that are not the object model's own:
// window handles (widgets here), sized integers and the video window's flag values.

#include "platform/com/Types.h"

#include <cstdint>

class QWidget;

using LONG_PTR = intptr_t;
using OAHWND = QWidget*; // windows are widgets here
using DWORDLONG = uint64_t;
using WORD = uint16_t;

inline constexpr LONG OATRUE = -1;
inline constexpr LONG OAFALSE = 0;
inline constexpr LONG WS_CHILD = 0x40000000;
inline constexpr LONG WS_CLIPCHILDREN = 0x02000000;
