#pragma once
// Which V4L2 control stands for each camera property of the capture framework.

#include "platform/v4l2/PropertySet.h"

#include <cstdint>
#include <optional>

namespace platform::v4l2 {

// The V4L2 control that switches a property between automatic and manual.
struct AutoControl {
    uint32_t id = 0;
    int32_t autoValue = 1;
    int32_t manualValue = 0;
};

class ControlMap {
public:
    // nullopt for a property with no V4L2 counterpart or an id outside the set.
    static std::optional<uint32_t> controlId(PropertySet set, long property);
    // nullopt for a property that has no automatic mode.
    static std::optional<AutoControl> autoControl(PropertySet set, long property);
};

} // namespace platform::v4l2
