#pragma once
// Reads and writes the camera properties of both property sets as V4L2 controls of one node.

#include "platform/v4l2/ControlMap.h"
#include "platform/v4l2/PropertySet.h"
#include "platform/v4l2/Result.h"
#include "platform/v4l2/VideoNode.h"

#include <cstdint>

namespace platform::v4l2 {

struct Range {
    int32_t min = 0;
    int32_t max = 0;
    int32_t step = 0;
    int32_t defaultValue = 0;
    long flags = 0; // manual, plus auto when the device can run the property itself
};

// Holds a reference: the node must outlive this object.
class CameraControls {
public:
    explicit CameraControls(VideoNode& node) : m_node(node) {}

    // flags: auto while the device's automatic mode is on, else manual.
    Result get(PropertySet set, long property, int32_t& value, long& flags);
    // The value goes to the driver unchanged (it clamps). The auto flag switches the automatic mode
    // on and ignores the value; anything else is a manual write that first turns it off.
    Result set(PropertySet set, long property, int32_t value, long flags);
    Result range(PropertySet set, long property, Range& range);

private:
    Result readControl(uint32_t id, int32_t& value);
    Result writeControl(uint32_t id, int32_t value);
    Result queryControl(uint32_t id, int32_t& min, int32_t& max, int32_t& step, int32_t& def);
    bool isAuto(const std::optional<AutoControl>& control);
    Result leaveAuto(const std::optional<AutoControl>& control);

    VideoNode& m_node;
};

} // namespace platform::v4l2
