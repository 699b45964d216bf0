#pragma once
// The sample grabber's callback, shared between the grabber (which sets it on the user-
// interface thread) and its stream's pad probe (which calls it on the streaming thread).

#include "platform/com/ComPtr.h"
#include "platform/media/JpegToRgb.h"
#include "platform/media/SampleGrabberInterfaces.h"
#include "platform/media/Yuy2ToRgb.h"

#include <gst/gst.h>
#include <mutex>
#include <vector>

namespace platform::media {

class GrabberCallbackSlot {
public:
    void set(ISampleGrabberCB* callback, long which);
    // Hands one frame to BufferCB, in 24-bit RGB, when that is what was asked for; the caps
    // of `pad` say what the buffer holds (24-bit RGB, or 32-bit BGRx, YUYV or JPEG converted
    // for it).
    void deliver(GstBuffer* buffer, GstPad* pad);

private:
    std::mutex m_mutex;
    ComPtr<ISampleGrabberCB> m_callback;
    long m_which = 1;
    bool m_unread = false;
    std::vector<uint8_t> m_rgb; // streaming thread only
    Yuy2ToRgb m_yuy2;           // and so are these
    JpegToRgb m_jpeg;

    // The frame in 24-bit RGB in m_rgb, from what `caps` says `frame` holds; false for a
    // frame that is not in them and does not convert.
    bool toRgb(const uint8_t* frame, size_t size, GstCaps* caps, bool& converted);
};

} // namespace platform::media
