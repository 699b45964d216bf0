#pragma once
// Change events of a node's controls: subscribes to the controls behind camera properties and
// takes the events the driver queued (UVC status interrupts become such events).

#include "platform/v4l2/PropertySet.h"
#include "platform/v4l2/Result.h"
#include "platform/v4l2/VideoNode.h"

#include <cstdint>
#include <vector>

namespace platform::v4l2 {

// Holds a reference: the node must outlive this object. Subscriptions belong to the node's
// descriptor and end when it closes.
class ControlEvents {
public:
    // Bounds one take, so a driver that keeps queueing cannot hold the caller.
    static constexpr int kMaxEventsPerTake = 64;

    explicit ControlEvents(VideoNode& node) : m_node(node) {}

    // Value changes of the control behind the property; ENOTSUP for a property with no
    // control, the driver's error (ENOTTY, EINVAL) when it reports no events for it.
    Result subscribe(PropertySet set, long property);
    // Appends the control id of every value change queued now; ok with nothing queued. An
    // error means the node reports nothing more (the device went away).
    Result takePending(std::vector<uint32_t>& changedControls);

private:
    VideoNode& m_node;
};

} // namespace platform::v4l2
