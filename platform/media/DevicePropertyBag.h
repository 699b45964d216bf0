#pragma once
// A capture device's properties as the enumerator shows them: its label and its identity.

#include "platform/media/DeviceInterfaces.h"

#include <string>

namespace platform::media {

class DevicePropertyBag : public com::ComObject<IPropertyBag> {
public:
    DevicePropertyBag(std::wstring label, std::wstring identity)
        : m_label(std::move(label)), m_identity(std::move(identity)) {}

    // "FriendlyName" (the label) and "DevicePath" (the identity) as VT_BSTR.
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
    HRESULT Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

private:
    std::wstring m_label;
    std::wstring m_identity;
};

} // namespace platform::media
