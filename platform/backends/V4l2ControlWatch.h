#pragma once
// Follows the change events of one control of a real camera: its own descriptor on the node,
// woken by the event loop when the driver has queued events.

#include "platform/v4l2/ControlEvents.h"
#include "platform/v4l2/VideoNode.h"

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform::v4l2 {
class Syscalls;
}

namespace platform::backends {

class V4l2ControlWatch : public QObject {
public:
    // Null when the node cannot be opened or reports no events of the property.
    static std::unique_ptr<V4l2ControlWatch> start(const std::string& nodePath,
                                                   v4l2::PropertySet set, long property,
                                                   std::function<void()> changed,
                                                   v4l2::Syscalls& syscalls);
    ~V4l2ControlWatch() override;

private:
    V4l2ControlWatch(const std::string& nodePath, v4l2::Syscalls& syscalls,
                     std::function<void()> changed);
    void takeEvents();

    v4l2::VideoNode m_node; // subscriptions live as long as this descriptor
    v4l2::ControlEvents m_events{m_node};
    uint32_t m_control = 0;
    std::function<void()> m_changed;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform::backends
