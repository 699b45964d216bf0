#pragma once
// The toolbar strip's fixed size: its buttons are this square, so the strip is this high, and
// the picture area, the overlay and the engine's video window start below it.

namespace res {

inline constexpr int TOOLBAR_STRIP_HEIGHT = 70;

} // namespace res
