#include "platform/backends/V4l2ControlWatch.h"

#include "platform/backends/V4l2FailureLog.h"
#include "platform/v4l2/ControlMap.h"

#include <QSocketNotifier>

#include <vector>

namespace platform::backends {

std::unique_ptr<V4l2ControlWatch> V4l2ControlWatch::start(const std::string& nodePath,
                                                          v4l2::PropertySet set, long property,
                                                          std::function<void()> changed,
                                                          v4l2::Syscalls& syscalls) {
    const auto control = v4l2::ControlMap::controlId(set, property);
    if (!control)
        return nullptr;
    std::unique_ptr<V4l2ControlWatch> watch(
        new V4l2ControlWatch(nodePath, syscalls, std::move(changed)));
    if (const v4l2::Result r = watch->m_events.subscribe(set, property); !r.ok()) {
        // Many cameras report no changes of their own; the caller then polls.
        qCInfo(lcV4l2, "%s: no change events of control 0x%x: %s", nodePath.c_str(), *control,
               r.message().c_str());
        return nullptr;
    }
    if (watch->m_node.descriptor() < 0)
        return nullptr;
    watch->m_control = *control;
    // The driver marks queued events as priority data on the descriptor.
    watch->m_notifier =
        new QSocketNotifier(watch->m_node.descriptor(), QSocketNotifier::Exception, watch.get());
    QObject::connect(watch->m_notifier, &QSocketNotifier::activated, watch.get(),
                     [w = watch.get()] { w->takeEvents(); });
    return watch;
}

V4l2ControlWatch::V4l2ControlWatch(const std::string& nodePath, v4l2::Syscalls& syscalls,
                                   std::function<void()> changed)
    : m_node(nodePath, syscalls), m_changed(std::move(changed)) {}

V4l2ControlWatch::~V4l2ControlWatch() {
    delete m_notifier; // before the descriptor it watches closes
    m_notifier = nullptr;
}

void V4l2ControlWatch::takeEvents() {
    std::vector<uint32_t> changed;
    const v4l2::Result r = m_events.takePending(changed);
    if (!r.ok()) {
        qCWarning(lcV4l2, "%s: taking control events failed: %s", m_node.path().c_str(),
                  r.message().c_str());
        // Gone (or closed by the node after the error): never wait on that descriptor again,
        // or the event loop would wake for it without end.
        m_notifier->setEnabled(false);
    }
    for (const uint32_t id : changed) {
        if (id == m_control) {
            m_changed();
            break; // one read of the value serves every queued change
        }
    }
}

} // namespace platform::backends
