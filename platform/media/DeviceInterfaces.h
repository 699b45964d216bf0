#pragma once
// Device enumeration: the system device enumerator, monikers with their bind contexts and
// parsing, and the property bags that hold a device's label.

#include "platform/com/TaskMemory.h"
#include "platform/com/Unknown.h"

struct IBindCtx : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{0x0000000e, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
};

struct IErrorLog : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x3127ca40, 0x446e, 0x11ce, {0x81, 0x35, 0x00, 0xaa, 0x00, 0x4b, 0xb8, 0x51}};
};

struct IPropertyBag : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x55272a00, 0x42cb, 0x11ce, {0x81, 0x35, 0x00, 0xaa, 0x00, 0x4b, 0xb8, 0x51}};
    // "FriendlyName" reads as VT_BSTR; the caller clears the variant.
    virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) = 0;
};

struct IMoniker : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{0x0000000f, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT BindToObject(IBindCtx* ctx, IMoniker* left, REFIID iid, void** out) = 0;
    virtual HRESULT BindToStorage(IBindCtx* ctx, IMoniker* left, REFIID iid, void** out) = 0;
    virtual HRESULT IsEqual(IMoniker* other) = 0; // S_OK or S_FALSE
    // The identity of the device, in task memory; the caller frees it.
    virtual HRESULT GetDisplayName(IBindCtx* ctx, IMoniker* left, LPOLESTR* name) = 0;
};

struct IEnumMoniker : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{0x00000102, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) = 0;
    virtual HRESULT Reset() = 0;
};

struct ICreateDevEnum : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x29840822, 0x5b84, 0x11d0, {0xbd, 0x3b, 0x00, 0xa0, 0xc9, 0x11, 0xce, 0x86}};
    // S_OK with an enumerator when the category has devices, S_FALSE and none otherwise.
    virtual HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD flags) = 0;
};

HRESULT CreateBindCtx(DWORD reserved, IBindCtx** ctx);
// Parses a device identity into a moniker; never opens anything.
HRESULT MkParseDisplayName(IBindCtx* ctx, LPCOLESTR name, ULONG* eaten, IMoniker** out);

// The platform's names for the interface ids.
inline constexpr const GUID& IID_IPropertyBag = IPropertyBag::kIid;
inline constexpr const GUID& IID_IMoniker = IMoniker::kIid;
inline constexpr const GUID& IID_ICreateDevEnum = ICreateDevEnum::kIid;
