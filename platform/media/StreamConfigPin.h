#pragma once
// A capture output pin that also answers for its stream configuration, counted with its filter.

#include "platform/media/Pin.h"
#include "platform/media/StreamConfigInterfaces.h"

namespace platform::media {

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
