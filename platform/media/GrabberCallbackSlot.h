#pragma once
// The sample grabber's callback, shared between the grabber (which sets it on the user-
// interface thread) and its stream's pad probe (which calls it on the streaming thread).

#include "platform/com/ComPtr.h"
#include "platform/media/SampleGrabberInterfaces.h"

#include <gst/gst.h>
#include <mutex>

namespace platform::media {

class GrabberCallbackSlot {
public:
    void set(ISampleGrabberCB* callback, long which);
    // Hands one RGB frame to BufferCB when that is what was asked for.
    void deliver(GstBuffer* buffer);

private:
    std::mutex m_mutex;
    ComPtr<ISampleGrabberCB> m_callback;
    long m_which = 1;
};

} // namespace platform::media
