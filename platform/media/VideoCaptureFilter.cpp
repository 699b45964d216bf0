#include "platform/media/VideoCaptureFilter.h"

#include "platform/media/VideoCapturePin.h"

namespace platform::media {

VideoCaptureFilter::VideoCaptureFilter(std::unique_ptr<backends::CaptureBackend> backend)
    : BaseFilter(L"Video Capture", FilterRole::VideoSource), m_backend(std::move(backend)),
      m_procAmp(*this, *m_backend), m_cameraControl(*this, *m_backend),
      m_events(*this, *m_backend) {
    addPin(std::make_unique<VideoCapturePin>(*this, *m_backend));
}

base::GstElementPtr VideoCaptureFilter::makeStage() {
    return m_backend->createSource(m_backend->current());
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
