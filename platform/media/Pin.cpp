#include "platform/media/Pin.h"

#include "platform/media/BaseFilter.h"
#include "platform/media/MediaTypeRecords.h"

#include <cstring>
#include <cwchar>

namespace platform::media {

Pin::Pin(BaseFilter& filter, PIN_DIRECTION direction, std::wstring name, const GUID& category,
         const GUID& majortype)
    : m_filter(filter), m_direction(direction), m_name(std::move(name)), m_category(category),
      m_majortype(majortype) {}

HRESULT Pin::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIid || iid == IPin::kIid)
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

HRESULT Pin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* mt) {
    if (!receivePin)
        return E_POINTER;
    if (m_direction != PINDIR_OUTPUT)
        return E_UNEXPECTED;
    if (m_peer)
        return VFW_E_ALREADY_CONNECTED;
    AM_MEDIA_TYPE mine;
    if (const HRESULT hr = offeredType(mine); FAILED(hr))
        return hr;
    HRESULT hr = S_OK;
    if (mt && !(mt->majortype == GUID_NULL) && !(mt->majortype == mine.majortype))
        hr = VFW_E_TYPE_NOT_ACCEPTED;
    if (SUCCEEDED(hr))
        hr = receivePin->ReceiveConnection(this, &mine);
    freeMediaTypeBlock(mine);
    if (FAILED(hr))
        return hr;
    m_peer = ComPtr<IPin>(receivePin);
    return S_OK;
}

HRESULT Pin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) {
    if (!connector || !mt)
        return E_POINTER;
    if (m_direction != PINDIR_INPUT)
        return E_UNEXPECTED;
    if (m_peer)
        return VFW_E_ALREADY_CONNECTED;
    if (QueryAccept(mt) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    m_peer = ComPtr<IPin>(connector);
    return S_OK;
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

HRESULT Pin::ConnectionMediaType(AM_MEDIA_TYPE* mt) {
    if (!mt)
        return E_POINTER;
    std::memset(mt, 0, sizeof(*mt));
    if (!m_peer)
        return VFW_E_NOT_CONNECTED;
    return m_direction == PINDIR_OUTPUT ? offeredType(*mt) : m_peer->ConnectionMediaType(mt);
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

HRESULT Pin::QueryDirection(PIN_DIRECTION* dir) {
    if (!dir)
        return E_POINTER;
    *dir = m_direction;
    return S_OK;
}

HRESULT Pin::QueryAccept(const AM_MEDIA_TYPE* mt) {
    if (!mt)
        return E_POINTER;
    return m_majortype == GUID_NULL || mt->majortype == m_majortype ? S_OK : S_FALSE;
}

Pin* Pin::peer() const {
    return dynamic_cast<Pin*>(m_peer.get());
}

HRESULT Pin::offeredType(AM_MEDIA_TYPE& mt) {
    std::memset(&mt, 0, sizeof(mt));
    mt.majortype = m_majortype;
    return S_OK;
}

} // namespace platform::media
