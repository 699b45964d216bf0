#include "platform/media/SampleGrabber.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/MediaTypeRecords.h"
#include "platform/media/StreamConfigInterfaces.h"

#include <cstring>

namespace platform::media {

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
