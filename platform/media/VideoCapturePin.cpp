#include "platform/media/VideoCapturePin.h"

#include "platform/media/BaseFilter.h"
#include "platform/media/MediaTypeRecords.h"

namespace platform::media {

VideoCapturePin::VideoCapturePin(BaseFilter& filter, backends::CaptureBackend& backend)
    : StreamConfigPin(filter, PINDIR_OUTPUT, L"Capture", PIN_CATEGORY_CAPTURE, MEDIATYPE_Video),
      m_backend(backend) {}

HRESULT VideoCapturePin::SetFormat(AM_MEDIA_TYPE* mt) {
    if (!mt)
        return E_POINTER;
    if (filter().state() != State_Stopped)
        return VFW_E_NOT_STOPPED;
    backends::VideoFormat asked;
    if (!videoFormatOf(*mt, asked))
        return VFW_E_INVALIDMEDIATYPE;
    const auto offered = m_backend.formats();
    const backends::VideoFormat* match = backends::findOffered(offered, asked);
    if (!match)
        return VFW_E_INVALIDMEDIATYPE;
    m_backend.choose(*match);
    return S_OK;
}

HRESULT VideoCapturePin::GetFormat(AM_MEDIA_TYPE** mt) {
    return newTaskMediaType(mt, [this](AM_MEDIA_TYPE& r) {
        const backends::VideoFormat now = m_backend.current();
        if (now.width <= 0 || now.height <= 0)
            return VFW_E_NO_CAPTURE_HARDWARE; // a device that offers nothing we stream
        return fillVideoType(r, now);
    });
}

} // namespace platform::media
