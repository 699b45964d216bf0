#pragma once
// The system device enumerator: lists the video or sound capture devices on the bus now.

#include "platform/media/DeviceInterfaces.h"

namespace platform::media {

class SystemDeviceEnum : public com::ComObject<ICreateDevEnum> {
public:
    HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD flags) override;
};

} // namespace platform::media
