#pragma once
// Task memory, the platform's string type and its variant: what the framework allocates
// for its callers, who free it with the matching routine.

#include "platform/com/Types.h"

#include <string>

void* CoTaskMemAlloc(std::size_t bytes);
void CoTaskMemFree(void* block);

BSTR SysAllocString(LPCOLESTR text);
void SysFreeString(BSTR text);

// Wide text in task memory (for display names), or nullptr when out of memory.
LPOLESTR taskMemString(const std::wstring& text);

using VARTYPE = uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_BSTR = 8;

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        LONG lVal;
        BSTR bstrVal;
    };
};

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
