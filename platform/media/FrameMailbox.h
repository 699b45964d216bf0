#pragma once
// The newest frame between the streaming thread and the video window: storing replaces the
// frame not yet painted and asks for at most one repaint at a time, by a call queued to the
// window (the way every library thread here reaches the user-interface thread).

#include "platform/base/GstHandles.h"

#include <cstdint>
#include <functional>
#include <mutex>

class QObject;

namespace platform::media {

class FrameMailbox {
public:
    // Streaming thread: takes the sample; queues the window's `arrived` unless one waits.
    void store(base::GstSamplePtr sample);
    // User-interface thread: a new reference to the newest sample (null when none); the next
    // store asks again.
    base::GstSamplePtr newest();
    // The window to tell, and what to call on its thread when a frame came; under the same
    // lock as store, so nothing is queued to a window that detached (and Qt drops what was
    // queued to a window that is gone).
    void attach(QObject* window, std::function<void()> arrived);
    void detach(QObject* window);

    // User-interface thread: the frame taken last did not decode, so it was never shown.
    void unreadable();

    // Frames handed to the window so far; of them those replaced before they were painted, and
    // those that did not decode where the window decodes them.
    uint64_t stored() const;
    uint64_t dropped() const;
    uint64_t unread() const;

private:
    mutable std::mutex m_mutex;
    base::GstSamplePtr m_newest;
    QObject* m_window = nullptr;
    std::function<void()> m_arrived;
    bool m_repaintPending = false;
    uint64_t m_stored = 0;
    uint64_t m_dropped = 0;
    uint64_t m_unread = 0;
};

} // namespace platform::media
