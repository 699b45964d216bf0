#pragma once
// The names of the magnifier's colour modes, in the order its Color image button steps
// through them (the device applies them; the viewer only names them).

#include <QtGlobal>

#include <array>

namespace res {

inline constexpr std::array<const char*, 5> kColourModeNames{{
    QT_TRANSLATE_NOOP("ColourModes", "Natural colours"),
    QT_TRANSLATE_NOOP("ColourModes", "Black on white"),
    QT_TRANSLATE_NOOP("ColourModes", "White on black"),
    QT_TRANSLATE_NOOP("ColourModes", "Yellow on black"),
    QT_TRANSLATE_NOOP("ColourModes", "Black on yellow"),
}};

} // namespace res
