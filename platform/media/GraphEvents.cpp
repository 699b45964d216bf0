#include "platform/media/GraphEvents.h"

#include "platform/media/MediaEvent.h"

#include <QCoreApplication>
#include <chrono>

namespace platform::media {

namespace {

// Crosses from the posting thread to this object's thread.
class RelayEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 0x72);
    RelayEvent(LONG code, LONG_PTR p1, LONG_PTR p2)
        : QEvent(kType), code(code), param1(p1), param2(p2) {}
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

constexpr std::size_t kMaxQueued = 64;

} // namespace

void GraphEvents::post(LONG code, LONG_PTR param1, LONG_PTR param2) {
    {
        const std::lock_guard lock(m_mutex);
        // Nobody may ever ask: keep the newest events only.
        if (m_queue.size() >= kMaxQueued)
            m_queue.pop_front();
        m_queue.push_back({code, param1, param2});
    }
    m_arrived.notify_all();
    QCoreApplication::postEvent(this, new RelayEvent(code, param1, param2));
}

HRESULT GraphEvents::pop(LONG& code, LONG_PTR& param1, LONG_PTR& param2, LONG timeoutMs) {
    std::unique_lock lock(m_mutex);
    const auto ready = [this] { return !m_queue.empty(); };
    if (timeoutMs < 0)
        m_arrived.wait(lock, ready);
    else if (!m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return E_ABORT;
    const Entry e = m_queue.front();
    m_queue.pop_front();
    code = e.code;
    param1 = e.param1;
    param2 = e.param2;
    return S_OK;
}

void GraphEvents::setNotifyWindow(QWidget* window, LONG_PTR instance) {
    m_window = window;
    m_instance = instance;
}

bool GraphEvents::event(QEvent* event) {
    if (event->type() != RelayEvent::kType)
        return QObject::event(event);
    const auto* relay = static_cast<RelayEvent*>(event);
    if (m_window)
        QCoreApplication::postEvent(
            m_window, new MediaEvent(relay->code, relay->param1, relay->param2, m_instance));
    return true;
}

} // namespace platform::media
