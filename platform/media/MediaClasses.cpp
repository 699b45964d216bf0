#include "platform/media/MediaClasses.h"

#include "platform/com/ComPtr.h"
#include "platform/com/MediaGuids.h"
#include "platform/media/CaptureGraphBuilder.h"
#include "platform/media/DeviceMonikers.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/SampleGrabber.h"

#include <gst/gst.h>
#include <mutex>
#include <vector>

namespace platform::media {

namespace {

// The null renderer: ends a stream and discards what reaches it.
class NullRenderer : public BaseFilter {
public:
    NullRenderer() : BaseFilter(L"Null Renderer", FilterRole::Renderer) {
        addPin(std::make_unique<Pin>(*this, PINDIR_INPUT, L"In", GUID_NULL, GUID_NULL));
    }
};

template <class I, class Object> HRESULT make(IUnknown** out) {
    *out = makeCom<I, Object>().detach();
    return S_OK;
}

struct Class {
    const CLSID* clsid;
    HRESULT (*make)(IUnknown**);
};

// What CoCreateInstance makes, by class id.
constexpr Class kClasses[] = {
    {&CLSID_FilterGraph, make<IGraphBuilder, FilterGraph>},
    {&CLSID_SystemDeviceEnum, make<ICreateDevEnum, SystemDeviceEnum>},
    {&CLSID_CaptureGraphBuilder2, make<ICaptureGraphBuilder2, CaptureGraphBuilder>},
    {&CLSID_SampleGrabber, make<IBaseFilter, SampleGrabber>},
    {&CLSID_NullRenderer, make<IBaseFilter, NullRenderer>},
};

struct Override {
    CLSID clsid;
    ClassFactory factory;
};

std::mutex g_overridesMutex;
std::vector<Override> g_overrides; // innermost last
thread_local int t_comDepth = 0;

} // namespace

void registerMediaClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
    });
}

ClassFactory registeredFactory(REFCLSID clsid) {
    {
        std::lock_guard lock(g_overridesMutex);
        for (auto it = g_overrides.rbegin(); it != g_overrides.rend(); ++it)
            if (it->clsid == clsid)
                return it->factory;
    }
    for (const Class& c : kClasses)
        if (*c.clsid == clsid)
            return c.make;
    return {};
}

ScopedClassOverride::ScopedClassOverride(REFCLSID clsid, ClassFactory factory) : m_clsid(clsid) {
    std::lock_guard lock(g_overridesMutex);
    g_overrides.push_back({clsid, std::move(factory)});
}

ScopedClassOverride::~ScopedClassOverride() {
    std::lock_guard lock(g_overridesMutex);
    for (auto it = g_overrides.rbegin(); it != g_overrides.rend(); ++it)
        if (it->clsid == m_clsid) {
            g_overrides.erase(std::next(it).base());
            return;
        }
}

} // namespace platform::media

HRESULT CoInitializeEx(void*, DWORD) {
    return platform::media::t_comDepth++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return makeStatus(0x80040110u); // CLASS_E_NOAGGREGATION
    const platform::media::ClassFactory factory = platform::media::registeredFactory(clsid);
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
