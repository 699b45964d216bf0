#pragma once
// Object creation by class id, as the framework's callers expect it; the media layer
// registers its classes, and a test may replace one to make its creation fail.

#include "platform/com/Unknown.h"

#include <functional>

HRESULT CoInitializeEx(void* reserved, DWORD flags);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);

namespace platform::com {

// Makes a new object with one reference, or answers a failure status.
using ClassFactory = std::function<HRESULT(IUnknown** out)>;

void registerClass(REFCLSID clsid, ClassFactory factory);
void unregisterClass(REFCLSID clsid);
// The factory registered now; empty when none (so a test can wrap what it makes).
ClassFactory registeredFactory(REFCLSID clsid);

// Puts a factory in place for one scope and the previous one back afterwards (tests).
class ScopedClassOverride {
public:
    ScopedClassOverride(REFCLSID clsid, ClassFactory factory);
    ~ScopedClassOverride();
    ScopedClassOverride(const ScopedClassOverride&) = delete;
    ScopedClassOverride& operator=(const ScopedClassOverride&) = delete;

private:
    CLSID m_clsid;
    ClassFactory m_previous;
};

} // namespace platform::com
