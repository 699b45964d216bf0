#include "platform/media/Pin.h"

#include "platform/media/BaseFilter.h"

#include <cstring>
#include <cwchar>

namespace platform::media {

namespace {

// Not the framework's: answered by our pins only, so a pin of ours is known without RTTI.
constexpr GUID kOurPin{
    0x2f6c8e41, 0x93a7, 0x4d0b, {0x8e, 0x15, 0x6a, 0x4f, 0xc2, 0x09, 0x7b, 0x3d}};

} // namespace

Pin::Pin(BaseFilter& filter, PIN_DIRECTION direction, std::wstring name, const GUID& category,
         const GUID& majortype)
    : m_filter(filter), m_direction(direction), m_name(std::move(name)), m_category(category),
      m_majortype(majortype) {}

Pin* Pin::of(IPin* pin) {
    return com::ownObject<Pin>(pin, kOurPin);
}

HRESULT Pin::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == kOurPin)
        *out = this; // as a Pin, which is what of() reads
    else if (iid == IUnknown::kIid || iid == IPin::kIid)
        *out = static_cast<IPin*>(this);
    else if (const HRESULT hr = queryExtra(iid, out); FAILED(hr))
        return hr;
    AddRef();
    return S_OK;
}

// The real framework counts pins with their filter: a pin keeps its filter alive.
ULONG Pin::AddRef() {
    return m_filter.AddRef();
}
ULONG Pin::Release() {
    return m_filter.Release();
}

void Pin::connect(Pin& input) {
    m_peer = ComPtr<IPin>(&input);
    input.m_peer = ComPtr<IPin>(this);
}

HRESULT Pin::Disconnect() {
    if (!m_peer)
        return S_FALSE;
    m_peer = nullptr;
    return S_OK;
}

HRESULT Pin::ConnectedTo(IPin** pin) {
    if (!pin)
        return E_POINTER;
    *pin = nullptr;
    if (!m_peer)
        return VFW_E_NOT_CONNECTED;
    *pin = ComPtr<IPin>(m_peer).detach();
    return S_OK;
}

HRESULT Pin::QueryPinInfo(PIN_INFO* info) {
    if (!info)
        return E_POINTER;
    std::memset(info, 0, sizeof(*info));
    info->pFilter = &m_filter;
    m_filter.AddRef();
    info->dir = m_direction;
    std::wcsncpy(info->achName, m_name.c_str(), std::size(info->achName) - 1);
    return S_OK;
}

} // namespace platform::media
