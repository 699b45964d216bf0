#include "platform/v4l2/ControlEvents.h"

#include "platform/v4l2/ControlMap.h"

#include <cerrno>
#include <linux/videodev2.h>

namespace platform::v4l2 {

Result ControlEvents::subscribe(PropertySet set, long property) {
    const auto id = ControlMap::controlId(set, property);
    if (!id)
        return {ENOTSUP};
    v4l2_event_subscription subscription{};
    subscription.type = V4L2_EVENT_CTRL;
    subscription.id = *id;
    // No initial event: the caller reads the value itself when it starts following.
    return m_node.ioctl(VIDIOC_SUBSCRIBE_EVENT, &subscription);
}

Result ControlEvents::takePending(std::vector<uint32_t>& changedControls) {
    for (int taken = 0; taken < kMaxEventsPerTake; ++taken) {
        v4l2_event event{};
        const Result r = m_node.ioctl(VIDIOC_DQEVENT, &event);
        if (r.error == ENOENT) // nothing (more) queued
            return {};
        if (!r.ok())
            return r;
        if (event.type == V4L2_EVENT_CTRL && (event.u.ctrl.changes & V4L2_EVENT_CTRL_CH_VALUE))
            changedControls.push_back(event.id);
    }
    return {};
}

} // namespace platform::v4l2
