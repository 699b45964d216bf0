#include "platform/media/DevicePropertyBag.h"

namespace platform::media {

HRESULT DevicePropertyBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
    if (!name || !value)
        return E_POINTER;
    const std::wstring key = name;
    const std::wstring* text = key == L"FriendlyName" ? &m_label
                               : key == L"DevicePath" ? &m_identity
                                                      : nullptr;
    if (!text)
        return E_INVALIDARG;
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(text->c_str());
    if (!value->bstrVal) {
        value->vt = VT_EMPTY;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace platform::media
