#include "platform/media/DeviceMonikers.h"

#include "platform/com/ComPtr.h"
#include "platform/com/Enumerator.h"
#include "platform/com/MediaGuids.h"
#include "platform/devices/DeviceBus.h"
#include "platform/media/MediaTypeRecords.h"
#include "platform/media/VideoCaptureFilter.h"

#include <QString>
#include <cstring>

namespace platform::media {

namespace {

// Describes PCM sound and never streams; takes only the one format it offers.
class AudioCapturePin : public StreamConfigPin {
public:
    explicit AudioCapturePin(BaseFilter& filter)
        : StreamConfigPin(filter, PINDIR_OUTPUT, L"Capture", PIN_CATEGORY_CAPTURE,
                          MEDIATYPE_Audio) {}

    HRESULT SetFormat(AM_MEDIA_TYPE* mt) override {
        if (!mt)
            return E_POINTER;
        AM_MEDIA_TYPE mine;
        if (const HRESULT hr = fillPcmType(mine); FAILED(hr))
            return hr;
        const bool same = mt->majortype == mine.majortype && mt->subtype == mine.subtype &&
                          mt->formattype == mine.formattype && mt->pbFormat &&
                          mt->cbFormat >= sizeof(WAVEFORMATEX) &&
                          std::memcmp(mt->pbFormat, mine.pbFormat, sizeof(WAVEFORMATEX)) == 0;
        freeMediaTypeBlock(mine);
        return same ? S_OK : VFW_E_INVALIDMEDIATYPE;
    }
    HRESULT GetFormat(AM_MEDIA_TYPE** mt) override {
        return newTaskMediaType(mt, [](AM_MEDIA_TYPE& r) { return fillPcmType(r); });
    }
};

// What a sound capture device binds to: it sits in the graph so the engine finds it, but adds
// nothing to a stream.
class AudioCaptureFilter : public BaseFilter {
public:
    AudioCaptureFilter() : BaseFilter(L"Audio Capture", FilterRole::Inert) {
        addPin(std::make_unique<AudioCapturePin>(*this));
    }
};

std::optional<devices::CaptureDevice> presentDevice(const std::wstring& identity) {
    return devices::deviceBus().find(QString::fromStdWString(identity).toStdString());
}

// Null for a video device whose bus gave no backend.
ComPtr<IBaseFilter> filterFor(const devices::CaptureDevice& device) {
    if (device.kind == devices::CaptureDevice::Kind::Audio)
        return makeCom<IBaseFilter, AudioCaptureFilter>();
    if (!device.makeBackend)
        return nullptr;
    return makeCom<IBaseFilter, VideoCaptureFilter>(device.makeBackend());
}

// A capture device's properties as the enumerator shows them: its label.
class DevicePropertyBag : public com::ComObject<IPropertyBag> {
public:
    explicit DevicePropertyBag(std::wstring label) : m_label(std::move(label)) {}

    // "FriendlyName" (the label) as VT_BSTR.
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        if (!name || !value)
            return E_POINTER;
        if (std::wstring_view(name) != L"FriendlyName")
            return E_INVALIDARG;
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(m_label.c_str());
        if (!value->bstrVal) {
            value->vt = VT_EMPTY;
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

private:
    std::wstring m_label;
};

// Carries nothing here, but callers create and pass one.
class BindContext : public com::ComObject<IBindCtx> {};

} // namespace

HRESULT DeviceMoniker::BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const auto device = presentDevice(m_identity);
    if (!device)
        return HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
    const ComPtr<IBaseFilter> filter = filterFor(*device);
    if (!filter)
        return VFW_E_NO_CAPTURE_HARDWARE;
    return filter->QueryInterface(iid, out);
}

HRESULT DeviceMoniker::BindToStorage(IBindCtx*, IMoniker*, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const auto device = presentDevice(m_identity);
    if (!device)
        return HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
    const auto bag = makeCom<IPropertyBag, DevicePropertyBag>(
        QString::fromStdString(device->label).toStdWString());
    return bag->QueryInterface(iid, out);
}

HRESULT DeviceMoniker::IsEqual(IMoniker* other) {
    ComPtr<IMoniker> holder(other);
    ComPtr<IDeviceMoniker> device;
    if (!other || FAILED(holder.as(device)))
        return S_FALSE;
    return device->identity() == m_identity ? S_OK : S_FALSE;
}

HRESULT DeviceMoniker::GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) {
    if (!name)
        return E_POINTER;
    *name = taskMemString(m_identity);
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT SystemDeviceEnum::CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    devices::CaptureDevice::Kind kind;
    if (category == CLSID_VideoInputDeviceCategory)
        kind = devices::CaptureDevice::Kind::Video;
    else if (category == CLSID_AudioInputDeviceCategory)
        kind = devices::CaptureDevice::Kind::Audio;
    else
        return S_FALSE; // a category with no devices here
    std::vector<ComPtr<IMoniker>> monikers;
    for (const auto& device : devices::deviceBus().devices())
        if (device.kind == kind)
            monikers.push_back(makeCom<IMoniker, DeviceMoniker>(
                QString::fromStdString(device.identity).toStdWString()));
    if (monikers.empty())
        return S_FALSE;
    *out = makeCom<IEnumMoniker, com::Enumerator<IEnumMoniker, IMoniker>>(std::move(monikers))
               .detach();
    return S_OK;
}

} // namespace platform::media

HRESULT CreateBindCtx(DWORD, IBindCtx** ctx) {
    if (!ctx)
        return E_POINTER;
    *ctx = makeCom<IBindCtx, platform::media::BindContext>().detach();
    return S_OK;
}

HRESULT MkParseDisplayName(IBindCtx*, LPCOLESTR name, ULONG* eaten, IMoniker** out) {
    if (!name || !out)
        return E_POINTER;
    *out = nullptr;
    const std::wstring text = name;
    if (text.empty())
        return MK_E_SYNTAX;
    if (eaten)
        *eaten = ULONG(text.size());
    // Only keeps the string: nothing is opened until binding.
    *out = makeCom<IMoniker, platform::media::DeviceMoniker>(text).detach();
    return S_OK;
}
