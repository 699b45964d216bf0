#pragma once
// A filter's pin, and the capture pin with its stream configuration: counted together with its
// filter, connected by a counted reference to its peer (so removing a filter must disconnect it to
// break the cycle). Only the graph connects pins, and only pins of its own filters.

#include "platform/com/ComPtr.h"
#include "platform/media/MediaInterfaces.h"

#include <string>

namespace platform::media {

class BaseFilter;

class Pin : public IPin {
public:
    // majortype GUID_NULL: an input that takes any type, or an output that names none.
    Pin(BaseFilter& filter, PIN_DIRECTION direction, std::wstring name, const GUID& category,
        const GUID& majortype);
    virtual ~Pin() = default;
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

    // One of our pins, or null for anyone else's.
    static Pin* of(IPin* pin);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;

    // Connects both sides; the caller checked directions and that both are free.
    void connect(Pin& input);

    BaseFilter& filter() const { return m_filter; }
    PIN_DIRECTION direction() const { return m_direction; }
    const GUID& category() const { return m_category; }
    const GUID& majortype() const { return m_majortype; }
    Pin* peer() const { return m_peer.get() ? static_cast<Pin*>(m_peer.get()) : nullptr; }

protected:
    // Further interfaces of the pin, set without counting.
    virtual HRESULT queryExtra(REFIID, void**) { return E_NOINTERFACE; }

private:
    BaseFilter& m_filter;
    PIN_DIRECTION m_direction;
    std::wstring m_name;
    GUID m_category;
    GUID m_majortype;
    ComPtr<IPin> m_peer; // always one of ours
};

// A capture output pin that also answers for its stream configuration.
class StreamConfigPin : public Pin, public IAMStreamConfig {
public:
    using Pin::Pin;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        return Pin::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return Pin::AddRef(); }
    ULONG Release() override { return Pin::Release(); }

protected:
    HRESULT queryExtra(REFIID iid, void** out) override {
        if (iid != IAMStreamConfig::kIid)
            return E_NOINTERFACE;
        *out = static_cast<IAMStreamConfig*>(this);
        return S_OK;
    }
};

} // namespace platform::media
