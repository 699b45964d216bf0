#include "platform/media/VideoCaptureFilter.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/MediaEvent.h"
#include "platform/media/MediaTypeRecords.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace platform::media {

namespace {

// The capture pin: its stream configuration is the backend's format. Only offered formats
// are taken; while the filter streams none is.
class VideoCapturePin : public StreamConfigPin {
public:
    VideoCapturePin(BaseFilter& filter, backends::CaptureBackend& backend)
        : StreamConfigPin(filter, PINDIR_OUTPUT, L"Capture", PIN_CATEGORY_CAPTURE, MEDIATYPE_Video),
          m_backend(backend) {}

    HRESULT SetFormat(AM_MEDIA_TYPE* mt) override {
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
    HRESULT GetFormat(AM_MEDIA_TYPE** mt) override {
        return newTaskMediaType(mt, [this](AM_MEDIA_TYPE& r) {
            const backends::VideoFormat now = m_backend.current();
            if (now.width <= 0 || now.height <= 0)
                return VFW_E_NO_CAPTURE_HARDWARE; // a device that offers nothing we stream
            return fillVideoType(r, now);
        });
    }

private:
    backends::CaptureBackend& m_backend;
};

std::optional<v4l2::PropertySet> setOf(REFIID iid) {
    if (iid == IID_IAMVideoProcAmp)
        return v4l2::PropertySet::ProcAmp;
    if (iid == IID_IAMCameraControl)
        return v4l2::PropertySet::CameraControl;
    return std::nullopt;
}

} // namespace

HRESULT PropertyEvents::NotifyChanges(REFIID set, LONG property, OAHWND window) {
    const auto propertySet = setOf(set);
    if (!propertySet)
        return E_INVALIDARG;
    std::erase_if(m_follows,
                  [&](const Follow& f) { return f.set == *propertySet && f.property == property; });
    if (!window)
        return S_OK;
    const GUID setId = set;
    auto watch =
        m_backend.watch(*propertySet, property, [to = QPointer<QWidget>(window), setId, property] {
            if (to)
                QCoreApplication::postEvent(to, new PropertyChangedEvent(setId, property));
        });
    if (!watch)
        return E_NOTIMPL;
    m_follows.push_back({*propertySet, property, std::move(watch)});
    return S_OK;
}

VideoCaptureFilter::VideoCaptureFilter(std::unique_ptr<backends::CaptureBackend> backend)
    : BaseFilter(L"Video Capture", FilterRole::VideoSource), m_backend(std::move(backend)),
      m_procAmp(*this, *m_backend), m_cameraControl(*this, *m_backend),
      m_events(*this, *m_backend) {
    addPin(std::make_unique<VideoCapturePin>(*this, *m_backend));
}

void VideoCaptureFilter::describe(StreamParts& parts) {
    parts.source = m_backend->createSource(m_backend->current());
}

HRESULT VideoCaptureFilter::queryExtra(REFIID iid, void** out) {
    if (iid == IAMVideoProcAmp::kIid)
        *out = static_cast<IAMVideoProcAmp*>(&m_procAmp);
    else if (iid == IAMCameraControl::kIid)
        *out = static_cast<IAMCameraControl*>(&m_cameraControl);
    else if (iid == IPropertyEvents::kIid)
        *out = static_cast<IPropertyEvents*>(&m_events);
    else
        return E_NOINTERFACE;
    return S_OK;
}

} // namespace platform::media
