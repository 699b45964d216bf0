#include "platform/media/DeviceMoniker.h"

#include "platform/com/ComPtr.h"
#include "platform/devices/DeviceBus.h"
#include "platform/media/AudioCaptureFilter.h"
#include "platform/media/DevicePropertyBag.h"
#include "platform/media/VideoCaptureFilter.h"

#include <QString>

namespace platform::media {

namespace {

std::optional<CaptureDevice> presentDevice(const std::wstring& identity) {
    return deviceBus().find(QString::fromStdWString(identity).toStdString());
}

// Null for a video device whose bus gave no backend.
ComPtr<IBaseFilter> filterFor(const CaptureDevice& device) {
    if (device.kind == CaptureDevice::Kind::Audio)
        return makeCom<IBaseFilter, AudioCaptureFilter>();
    if (!device.makeBackend)
        return nullptr;
    return makeCom<IBaseFilter, VideoCaptureFilter>(device.makeBackend());
}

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
        QString::fromStdString(device->label).toStdWString(), m_identity);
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

} // namespace platform::media
