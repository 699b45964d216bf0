#include "platform/media/FrameMailbox.h"

#include <QMetaObject>
#include <QObject>

namespace platform::media {

void FrameMailbox::store(base::GstSamplePtr sample) {
    base::GstSamplePtr old;
    const std::lock_guard lock(m_mutex);
    ++m_stored;
    m_dropped += m_repaintPending; // the frame waiting to be painted never will be
    old = std::exchange(m_newest, std::move(sample));
    if (m_window && !m_repaintPending) {
        m_repaintPending = true;
        QMetaObject::invokeMethod(m_window, m_arrived, Qt::QueuedConnection);
    }
}

base::GstSamplePtr FrameMailbox::newest() {
    const std::lock_guard lock(m_mutex);
    m_repaintPending = false;
    return base::GstSamplePtr(m_newest ? gst_sample_ref(m_newest.get()) : nullptr);
}

void FrameMailbox::attach(QObject* window, std::function<void()> arrived) {
    const std::lock_guard lock(m_mutex);
    m_window = window;
    m_arrived = std::move(arrived);
    m_repaintPending = false;
}

void FrameMailbox::detach(QObject* window) {
    const std::lock_guard lock(m_mutex);
    if (m_window == window) {
        m_window = nullptr;
        m_arrived = nullptr;
    }
}

void FrameMailbox::unreadable() {
    const std::lock_guard lock(m_mutex);
    ++m_unread;
}

uint64_t FrameMailbox::stored() const {
    const std::lock_guard lock(m_mutex);
    return m_stored;
}

uint64_t FrameMailbox::dropped() const {
    const std::lock_guard lock(m_mutex);
    return m_dropped;
}

uint64_t FrameMailbox::unread() const {
    const std::lock_guard lock(m_mutex);
    return m_unread;
}

} // namespace platform::media
