#pragma once
// Object creation by class id: the fixed table of the classes the engine creates, which a
// test may override for a scope to make a creation fail.

#include "platform/com/Unknown.h"

#include <functional>

HRESULT CoInitializeEx(void* reserved, DWORD flags);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);

namespace platform::media {

// Idempotent: initialises GStreamer when needed and registers the simulated source with it;
// before the first graph is made.
void registerMediaClasses();

// Makes a new object with one reference, or answers a failure status.
using ClassFactory = std::function<HRESULT(IUnknown** out)>;

// What makes the class now (the innermost override, else the table's); empty for none.
ClassFactory registeredFactory(REFCLSID clsid);

// Puts a factory in place of the class's for one scope (tests); scopes nest.
class ScopedClassOverride {
public:
    ScopedClassOverride(REFCLSID clsid, ClassFactory factory);
    ~ScopedClassOverride();
    ScopedClassOverride(const ScopedClassOverride&) = delete;
    ScopedClassOverride& operator=(const ScopedClassOverride&) = delete;

private:
    CLSID m_clsid;
};

} // namespace platform::media
