#include "platform/media/SampleGrabber.h"

#include "platform/base/GstHandles.h"
#include "platform/com/MediaGuids.h"
#include "platform/media/MediaInterfaces.h"
#include "platform/media/MediaTypeRecords.h"

#include <cstring>
#include <gst/video/video.h>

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
    if (!caps || !map.ok() || !toRgb(map.data(), map.size(), caps.get()))
        return;
    callback->BufferCB(seconds, m_rgb.data(), long(m_rgb.size()));
}

bool GrabberCallbackSlot::toRgb(const uint8_t* frame, size_t size, GstCaps* caps) {
    // The frame came as the camera sent it; the callback is owed 24-bit RGB.
    if (const JpegCaps jpeg = jpegCaps(caps); jpeg.jpeg) {
        if (!jpeg.sized())
            return false;
        m_rgb.resize(size_t(3) * jpeg.width * jpeg.height);
        const JpegToRgb::Result r =
            m_jpeg.decode(frame, size, m_rgb.data(), jpeg.width, jpeg.height, 3 * jpeg.width);
        return r == JpegToRgb::Result::Ok || r == JpegToRgb::Result::Damaged;
    }
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, caps) || size < GST_VIDEO_INFO_SIZE(&info) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_YUY2)
        return false;
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    m_rgb.resize(size_t(3) * width * height);
    return m_yuy2.convert(frame, GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), m_rgb.data(), 3 * width,
                          width, height);
}

SampleGrabber::SampleGrabber() : BaseFilter(L"SampleGrabber", FilterRole::Grabber) {
    addPin(std::make_unique<Pin>(*this, PINDIR_INPUT, L"Input", GUID_NULL, MEDIATYPE_Video));
    addPin(std::make_unique<Pin>(*this, PINDIR_OUTPUT, L"Output", GUID_NULL, MEDIATYPE_Video));
}

HRESULT SampleGrabber::SetOneShot(BOOL oneShot) {
    return oneShot ? E_NOTIMPL : S_OK;
}

HRESULT SampleGrabber::SetMediaType(const AM_MEDIA_TYPE* mt) {
    if (!mt)
        return E_POINTER;
    const bool video = mt->majortype == MEDIATYPE_Video || mt->majortype == GUID_NULL;
    const bool rgb = mt->subtype == MEDIASUBTYPE_RGB24 || mt->subtype == GUID_NULL;
    return video && rgb ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT SampleGrabber::GetConnectedMediaType(AM_MEDIA_TYPE* mt) {
    if (!mt)
        return E_POINTER;
    std::memset(mt, 0, sizeof(*mt));
    Pin* source = pins().front()->peer();
    if (!source)
        return VFW_E_NOT_CONNECTED;
    // The grabber converts, never scales: its type is the source's size in RGB24.
    ComPtr<IAMStreamConfig> config;
    AM_MEDIA_TYPE* upstream = nullptr;
    HRESULT hr = source->QueryInterface(IAMStreamConfig::kIid, config.putVoid());
    if (SUCCEEDED(hr))
        hr = config->GetFormat(&upstream);
    if (FAILED(hr))
        return hr;
    backends::VideoFormat format;
    const bool ok = videoFormatOf(*upstream, format);
    freeMediaTypeBlock(*upstream);
    CoTaskMemFree(upstream);
    if (!ok)
        return VFW_E_INVALIDMEDIATYPE;
    return fillRgb24Type(*mt, format.width, format.height);
}

HRESULT SampleGrabber::SetCallback(ISampleGrabberCB* callback, long which) {
    if (which != 0 && which != 1)
        return E_INVALIDARG;
    m_slot->set(callback, which);
    return S_OK;
}

HRESULT SampleGrabber::queryExtra(REFIID iid, void** out) {
    if (iid != ISampleGrabber::kIid)
        return E_NOINTERFACE;
    *out = static_cast<ISampleGrabber*>(this);
    return S_OK;
}

} // namespace platform::media
