#pragma once
// The newest frame between the streaming thread and the video window: storing replaces the
// frame not yet painted and asks for at most one repaint at a time.

#include "platform/base/GstHandles.h"

#include <QEvent>
#include <cstdint>
#include <mutex>

class QObject;

namespace platform::media {

class FrameMailbox {
public:
    static inline const QEvent::Type kFrameEvent = QEvent::Type(QEvent::registerEventType());

    // Streaming thread: takes the sample; posts kFrameEvent to the window unless one waits.
    void store(base::GstSamplePtr sample);
    // User-interface thread: a new reference to the newest sample (null when none); the next
    // store posts again.
    base::GstSamplePtr newest();
    // The window to tell, or null; under the same lock as store, so nothing is posted to a
    // window that detached.
    void attach(QObject* window);
    void detach(QObject* window);

    // Frames handed to the window so far, and of them those replaced before they were painted.
    uint64_t stored() const;
    uint64_t dropped() const;

private:
    mutable std::mutex m_mutex;
    base::GstSamplePtr m_newest;
    QObject* m_window = nullptr;
    bool m_repaintPending = false;
    uint64_t m_stored = 0;
    uint64_t m_dropped = 0;
};

} // namespace platform::media
