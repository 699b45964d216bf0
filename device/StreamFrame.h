#pragma once
// The size of the frames the engine's preview streams, as its video capture pin is set.

#include <QSize>

class CAMCap;

namespace device {

// An empty size while there is no video device, or its format says no size.
QSize StreamFrameSize(const CAMCap& cap);

} // namespace device
