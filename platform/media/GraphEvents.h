#pragma once
// A graph's event queue: events come from any thread, are queued for GetEvent and are
// posted, once each, straight to the notify window.

#include "platform/com/Types.h"
#include "platform/media/MediaInterfaces.h"

#include <QObject>
#include <QWidget>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform::media {

class GraphEvents : public QObject {
public:
    // Any thread.
    void post(LONG code, LONG_PTR param1, LONG_PTR param2);
    // timeoutMs 0: E_ABORT at once when empty; negative: waits until an event comes.
    HRESULT pop(LONG& code, LONG_PTR& param1, LONG_PTR& param2, LONG timeoutMs);
    // User-interface thread. The message number is fixed (QEvent::User + 1) and ignored.
    void setNotifyWindow(QWidget* window, LONG_PTR instance);

private:
    struct Entry {
        LONG code;
        LONG_PTR param1;
        LONG_PTR param2;
    };

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Entry> m_queue;
    // Read under m_mutex by the posting thread; cleared there when the window is destroyed,
    // before its pending events are dropped.
    QWidget* m_window = nullptr;
    LONG_PTR m_instance = 0;
    QMetaObject::Connection m_windowGone;
};

} // namespace platform::media
