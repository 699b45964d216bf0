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

// The name of a mode (untranslated, context "ColourModes"); null for a number without one.
constexpr const char* colourModeName(int mode) {
    return mode >= 0 && mode < static_cast<int>(kColourModeNames.size())
               ? kColourModeNames[static_cast<size_t>(mode)]
               : nullptr;
}

} // namespace res
