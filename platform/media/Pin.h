#pragma once
// A filter's pin: counted together with its filter, connected by a counted reference to
// its peer (so removing a filter must disconnect it to break the cycle).

#include "platform/com/ComPtr.h"
#include "platform/media/FilterGraphInterfaces.h"

#include <string>

namespace platform::media {

class BaseFilter;

class Pin : public IPin {
public:
    // majortype GUID_NULL accepts any type (input) or says nothing (output).
    Pin(BaseFilter& filter, PIN_DIRECTION direction, std::wstring name, const GUID& category,
        const GUID& majortype);
    virtual ~Pin() = default;
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* mt) override;
    HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* mt) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* dir) override;
    HRESULT QueryAccept(const AM_MEDIA_TYPE* mt) override;

    BaseFilter& filter() const { return m_filter; }
    PIN_DIRECTION direction() const { return m_direction; }
    const std::wstring& name() const { return m_name; }
    const GUID& category() const { return m_category; }
    const GUID& majortype() const { return m_majortype; }
    bool connected() const { return bool(m_peer); }
    // The peer when it is one of ours, else null.
    Pin* peer() const;

protected:
    // The type this (output) pin offers; the default names the major type only.
    virtual HRESULT offeredType(AM_MEDIA_TYPE& mt);
    // Further interfaces of the pin, set without counting.
    virtual HRESULT queryExtra(REFIID, void**) { return E_NOINTERFACE; }

private:
    BaseFilter& m_filter;
    PIN_DIRECTION m_direction;
    std::wstring m_name;
    GUID m_category;
    GUID m_majortype;
    ComPtr<IPin> m_peer;
};

} // namespace platform::media
