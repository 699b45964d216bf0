#include "platform/media/VideoCaptureFilter.h"

#include "platform/media/VideoCapturePin.h"

namespace platform::media {

VideoCaptureFilter::VideoCaptureFilter(std::unique_ptr<CaptureBackend> backend)
    : BaseFilter(L"Video Capture"), m_backend(std::move(backend)), m_procAmp(*this, *m_backend),
      m_cameraControl(*this, *m_backend), m_events(*this, *m_backend) {
    addPin(std::make_unique<VideoCapturePin>(*this, *m_backend));
}

GstElementPtr VideoCaptureFilter::makeStage() {
    const VideoFormat format = m_backend->current();
    GstElementPtr source = m_backend->createSource(format);
    if (!source || !(format.subtype == MEDIASUBTYPE_MJPG))
        return source;
    GstElementPtr bin = ownElement(gst_bin_new(nullptr));
    GstElementPtr decoder = ownElement(gst_element_factory_make("jpegdec", nullptr));
    if (!decoder)
        return nullptr;
    GstElement* src = addToBin(GST_BIN(bin.get()), std::move(source));
    GstElement* dec = addToBin(GST_BIN(bin.get()), std::move(decoder));
    if (!src || !dec || !gst_element_link(src, dec))
        return nullptr;
    GstPadPtr pad(gst_element_get_static_pad(dec, "src"));
    gst_element_add_pad(bin.get(), gst_ghost_pad_new("src", pad.get()));
    return bin;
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
