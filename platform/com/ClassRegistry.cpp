#include "platform/com/ClassRegistry.h"

#include <mutex>
#include <vector>

namespace platform::com {
namespace {

struct Entry {
    CLSID clsid;
    ClassFactory factory;
};

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}

Entry* findLocked(REFCLSID clsid) {
    for (auto& e : registry())
        if (e.clsid == clsid)
            return &e;
    return nullptr;
}

ClassFactory factoryFor(REFCLSID clsid) {
    std::lock_guard lock(registryMutex());
    Entry* e = findLocked(clsid);
    return e ? e->factory : ClassFactory{};
}

thread_local int t_comDepth = 0;

} // namespace

void registerClass(REFCLSID clsid, ClassFactory factory) {
    std::lock_guard lock(registryMutex());
    if (Entry* e = findLocked(clsid))
        e->factory = std::move(factory);
    else
        registry().push_back({clsid, std::move(factory)});
}

void unregisterClass(REFCLSID clsid) {
    std::lock_guard lock(registryMutex());
    std::erase_if(registry(), [&](const Entry& e) { return e.clsid == clsid; });
}

ClassFactory registeredFactory(REFCLSID clsid) {
    return factoryFor(clsid);
}

ScopedClassOverride::ScopedClassOverride(REFCLSID clsid, ClassFactory factory)
    : m_clsid(clsid), m_previous(factoryFor(clsid)) {
    registerClass(clsid, std::move(factory));
}

ScopedClassOverride::~ScopedClassOverride() {
    if (m_previous)
        registerClass(m_clsid, std::move(m_previous));
    else
        unregisterClass(m_clsid);
}

} // namespace platform::com

HRESULT CoInitializeEx(void*, DWORD) {
    return platform::com::t_comDepth++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return makeStatus(0x80040110u); // CLASS_E_NOAGGREGATION
    const platform::com::ClassFactory factory = platform::com::factoryFor(clsid);
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    IUnknown* object = nullptr;
    const HRESULT hr = factory(&object);
    if (FAILED(hr) || !object)
        return FAILED(hr) ? hr : E_FAIL;
    const HRESULT qi = object->QueryInterface(iid, out);
    object->Release();
    return qi;
}
