#include "platform/media/SystemDeviceEnum.h"

#include "platform/com/ComPtr.h"
#include "platform/devices/DeviceBus.h"
#include "platform/media/DeviceMonikerEnum.h"
#include "platform/media/MediaGuids.h"

#include <QString>

namespace platform::media {

HRESULT SystemDeviceEnum::CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    CaptureDevice::Kind kind;
    if (category == CLSID_VideoInputDeviceCategory)
        kind = CaptureDevice::Kind::Video;
    else if (category == CLSID_AudioInputDeviceCategory)
        kind = CaptureDevice::Kind::Audio;
    else
        return S_FALSE; // a category with no devices here
    std::vector<std::wstring> identities;
    for (const auto& device : deviceBus().devices())
        if (device.kind == kind)
            identities.push_back(QString::fromStdString(device.identity).toStdWString());
    if (identities.empty())
        return S_FALSE;
    *out = makeCom<IEnumMoniker, DeviceMonikerEnum>(std::move(identities)).detach();
    return S_OK;
}

} // namespace platform::media
