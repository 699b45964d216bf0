#include "platform/media/MediaClasses.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/ComPtr.h"
#include "platform/media/BindContext.h"
#include "platform/media/CaptureGraphBuilder.h"
#include "platform/media/DeviceMoniker.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/MediaGuids.h"
#include "platform/media/NullRenderer.h"
#include "platform/media/SampleGrabber.h"
#include "platform/media/SystemDeviceEnum.h"
#include "platform/media/TavelinRgbConvert.h"
#include "platform/sim/SimSourceRegistration.h"

#include <gst/gst.h>
#include <mutex>

namespace platform::media {

namespace {

template <class I, class Object> com::ClassFactory factory() {
    return [](IUnknown** out) {
        *out = makeCom<I, Object>().detach();
        return S_OK;
    };
}

} // namespace

void registerMediaClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        sim::registerSimSource();
        registerRgbConvert();
        com::registerClass(CLSID_FilterGraph, factory<IGraphBuilder, FilterGraph>());
        com::registerClass(CLSID_SystemDeviceEnum, factory<ICreateDevEnum, SystemDeviceEnum>());
        com::registerClass(CLSID_CaptureGraphBuilder2,
                           factory<ICaptureGraphBuilder2, CaptureGraphBuilder>());
        com::registerClass(CLSID_SampleGrabber, factory<IBaseFilter, SampleGrabber>());
        com::registerClass(CLSID_NullRenderer, factory<IBaseFilter, NullRenderer>());
    });
}

} // namespace platform::media

HRESULT CreateBindCtx(DWORD, IBindCtx** ctx) {
    if (!ctx)
        return E_POINTER;
    *ctx = makeCom<IBindCtx, platform::media::BindContext>().detach();
    return S_OK;
}

HRESULT MkParseDisplayName(IBindCtx*, LPCOLESTR name, ULONG* eaten, IMoniker** out) {
    if (!name || !out)
        return E_POINTER;
    *out = nullptr;
    const std::wstring text = name;
    if (text.empty())
        return MK_E_SYNTAX;
    if (eaten)
        *eaten = ULONG(text.size());
    // Only keeps the string: nothing is opened until binding.
    *out = makeCom<IMoniker, platform::media::DeviceMoniker>(text).detach();
    return S_OK;
}
