#include "platform/media/GrabberCallbackSlot.h"

#include "platform/base/GstHandles.h"
#include "platform/media/GrabberFramesUnread.h"
#include "platform/media/JpegCaps.h"

#include <gst/video/video.h>
#include <libyuv/convert_from_argb.h>

namespace platform::media {

void GrabberCallbackSlot::set(ISampleGrabberCB* callback, long which) {
    ComPtr<IGrabberFramesUnread> unread;
    ComPtr<ISampleGrabberCB> held(callback);
    const bool frameUnread = held && SUCCEEDED(held.as(unread)) && unread;
    const std::lock_guard lock(m_mutex);
    m_callback = std::move(held);
    m_which = which;
    m_unread = frameUnread;
}

void GrabberCallbackSlot::deliver(GstBuffer* buffer, GstPad* pad) {
    ComPtr<ISampleGrabberCB> callback;
    bool unread = false;
    {
        // Called outside the lock, so a callback that sets a new one cannot deadlock.
        const std::lock_guard lock(m_mutex);
        if (m_which != 1)
            return;
        callback = m_callback;
        unread = m_unread;
    }
    if (!callback)
        return;
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    const double seconds = GST_CLOCK_TIME_IS_VALID(pts) ? double(pts) / GST_SECOND : 0.0;
    if (unread) {
        callback->BufferCB(seconds, nullptr, 0);
        return;
    }
    const base::GstCapsPtr caps(gst_pad_get_current_caps(pad));
    const base::GstBufferMapping map(buffer, GST_MAP_READ);
    bool converted = false;
    if (!caps || !map.ok() || !toRgb(map.data(), map.size(), caps.get(), converted))
        return;
    const uint8_t* rgb = converted ? m_rgb.data() : map.data();
    const size_t size = converted ? m_rgb.size() : map.size();
    // The framework's signature is not const; callbacks only read the frame.
    callback->BufferCB(seconds, const_cast<BYTE*>(rgb), long(size));
}

bool GrabberCallbackSlot::toRgb(const uint8_t* frame, size_t size, GstCaps* caps, bool& converted) {
    // The frame was made, or kept, for the window; the callback is owed 24-bit RGB.
    int width = 0, height = 0;
    if (const JpegCaps jpeg = jpegCaps(caps); jpeg.jpeg) {
        if (!jpeg.sized())
            return false;
        width = jpeg.width;
        height = jpeg.height;
        m_rgb.resize(size_t(3) * width * height);
        const JpegToRgb::Result r =
            m_jpeg.decode(frame, size, m_rgb.data(), width, height, 3 * width);
        converted = true;
        return r == JpegToRgb::Result::Ok || r == JpegToRgb::Result::Damaged;
    }
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, caps) || size < GST_VIDEO_INFO_SIZE(&info))
        return false;
    const GstVideoFormat format = GST_VIDEO_INFO_FORMAT(&info);
    if (format == GST_VIDEO_FORMAT_RGB)
        return true;
    if (format != GST_VIDEO_FORMAT_BGRx && format != GST_VIDEO_FORMAT_YUY2)
        return false;
    width = GST_VIDEO_INFO_WIDTH(&info);
    height = GST_VIDEO_INFO_HEIGHT(&info);
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    m_rgb.resize(size_t(3) * width * height);
    converted = true;
    return format == GST_VIDEO_FORMAT_YUY2
               ? m_yuy2.convert(frame, stride, m_rgb.data(), 3 * width, width, height)
               : libyuv::ARGBToRAW(frame, stride, m_rgb.data(), 3 * width, width, height) == 0;
}

} // namespace platform::media
