#include "platform/media/GraphEvents.h"

#include "platform/media/MediaEvent.h"

#include <QCoreApplication>
#include <chrono>

namespace platform::media {

namespace {

constexpr std::size_t kMaxQueued = 64;

} // namespace

void GraphEvents::post(LONG code, LONG_PTR param1, LONG_PTR param2) {
    {
        const std::lock_guard lock(m_mutex);
        // Nobody may ever ask: keep the newest events only.
        if (m_queue.size() >= kMaxQueued)
            m_queue.pop_front();
        m_queue.push_back({code, param1, param2});
        if (m_window)
            QCoreApplication::postEvent(m_window, new MediaEvent(code, param1, param2, m_instance));
    }
    m_arrived.notify_all();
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
    disconnect(m_windowGone);
    {
        const std::lock_guard lock(m_mutex);
        m_window = window;
        m_instance = instance;
    }
    if (window)
        m_windowGone = connect(
            window, &QObject::destroyed, this,
            [this] {
                const std::lock_guard lock(m_mutex);
                m_window = nullptr;
            },
            Qt::DirectConnection);
}

} // namespace platform::media
