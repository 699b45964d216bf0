#include "platform/media/GrabberCallbackSlot.h"

namespace platform::media {

void GrabberCallbackSlot::set(ISampleGrabberCB* callback, long which) {
    const std::lock_guard lock(m_mutex);
    m_callback = ComPtr<ISampleGrabberCB>(callback);
    m_which = which;
}

void GrabberCallbackSlot::deliver(GstBuffer* buffer) {
    ComPtr<ISampleGrabberCB> callback;
    {
        // Called outside the lock, so a callback that sets a new one cannot deadlock.
        const std::lock_guard lock(m_mutex);
        if (m_which != 1)
            return;
        callback = m_callback;
    }
    if (!callback)
        return;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    const double seconds = GST_CLOCK_TIME_IS_VALID(pts) ? double(pts) / GST_SECOND : 0.0;
    // The framework's signature is not const; callbacks only read the frame.
    callback->BufferCB(seconds, const_cast<BYTE*>(map.data), long(map.size));
    gst_buffer_unmap(buffer, &map);
}

} // namespace platform::media
