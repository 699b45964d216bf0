#pragma once
// The platform's basic types, its 16-byte identifiers (compared by value) and status codes, with
// the platform's values, so that code written against the capture framework keeps its arithmetic
// and its messages.

#include <cstddef>
#include <cstdint>

using HRESULT = int32_t;
using ULONG = uint32_t;
using LONG = int32_t;
using DWORD = uint32_t;
using BOOL = int32_t;
using BYTE = uint8_t;
using REFERENCE_TIME = int64_t;
using OLECHAR = wchar_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];

    friend constexpr bool operator==(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return false;
        return true;
    }
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const GUID&;
using REFCLSID = const GUID&;
using REFGUID = const GUID&;

inline constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

constexpr HRESULT makeStatus(uint32_t bits) {
    return static_cast<HRESULT>(bits);
}
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}
constexpr HRESULT HRESULT_FROM_WIN32(uint32_t error) {
    return error == 0 ? 0 : makeStatus((error & 0xFFFFu) | 0x80070000u);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = makeStatus(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = makeStatus(0x80004002u);
inline constexpr HRESULT E_POINTER = makeStatus(0x80004003u);
inline constexpr HRESULT E_ABORT = makeStatus(0x80004004u);
inline constexpr HRESULT E_FAIL = makeStatus(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = makeStatus(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = makeStatus(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = makeStatus(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = makeStatus(0x80070057u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = makeStatus(0x80040154u);
inline constexpr HRESULT MK_E_SYNTAX = makeStatus(0x800401E4u);
inline constexpr HRESULT MK_E_NOOBJECT = makeStatus(0x800401E5u);
inline constexpr HRESULT E_PROP_ID_UNSUPPORTED = makeStatus(0x80070490u);

inline constexpr uint32_t ERROR_BUSY = 170;
inline constexpr uint32_t ERROR_GEN_FAILURE = 31;
inline constexpr uint32_t ERROR_DEVICE_NOT_CONNECTED = 1167;

inline constexpr HRESULT VFW_S_NOPREVIEWPIN = makeStatus(0x0004027Eu);
inline constexpr HRESULT VFW_E_INVALIDMEDIATYPE = makeStatus(0x80040200u);
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = makeStatus(0x80040204u);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = makeStatus(0x80040209u);
inline constexpr HRESULT VFW_E_CANNOT_CONNECT = makeStatus(0x80040217u);
inline constexpr HRESULT VFW_E_CANNOT_RENDER = makeStatus(0x80040218u);
inline constexpr HRESULT VFW_E_NOT_STOPPED = makeStatus(0x80040224u);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = makeStatus(0x8004022Au);
inline constexpr HRESULT VFW_E_NOT_IN_GRAPH = makeStatus(0x8004025Fu);
inline constexpr HRESULT VFW_E_NO_CAPTURE_HARDWARE = makeStatus(0x80040276u);

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_ALL = 0x17;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
