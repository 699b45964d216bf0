#pragma once
// Device enumeration as the framework offers it: the system device enumerator lists the
// devices on the bus now, each named by a moniker that carries its bus identity; binding
// looks the identity up at that moment, so a moniker of an absent device binds to nothing.

#include "platform/media/MediaInterfaces.h"

#include <string>

namespace platform::media {

// Recognises our monikers for IsEqual.
struct IDeviceMoniker : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x6d1f3a52, 0x8e0b, 0x4c57, {0x9a, 0x1e, 0x35, 0x7c, 0x2b, 0x90, 0x44, 0x6e}};
    virtual const std::wstring& identity() const = 0;
};

class DeviceMoniker : public com::ComObject<IMoniker, IDeviceMoniker> {
public:
    explicit DeviceMoniker(std::wstring identity) : m_identity(std::move(identity)) {}

    // IBaseFilter: a video or audio capture filter.
    HRESULT BindToObject(IBindCtx* ctx, IMoniker* left, REFIID iid, void** out) override;
    // IPropertyBag with "FriendlyName".
    HRESULT BindToStorage(IBindCtx* ctx, IMoniker* left, REFIID iid, void** out) override;
    HRESULT IsEqual(IMoniker* other) override;
    HRESULT GetDisplayName(IBindCtx* ctx, IMoniker* left, LPOLESTR* name) override;

    const std::wstring& identity() const override { return m_identity; }

private:
    std::wstring m_identity;
};

class SystemDeviceEnum : public com::ComObject<ICreateDevEnum> {
public:
    HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD flags) override;
};

} // namespace platform::media
