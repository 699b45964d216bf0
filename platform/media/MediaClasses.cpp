#include "platform/media/MediaClasses.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/ComPtr.h"
#include "platform/com/MediaGuids.h"
#include "platform/media/CaptureGraphBuilder.h"
#include "platform/media/DeviceMonikers.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/NullRenderer.h"
#include "platform/media/SampleGrabber.h"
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

// What CoCreateInstance makes, by class id.
const std::pair<const CLSID*, com::ClassFactory> kClasses[] = {
    {&CLSID_FilterGraph, factory<IGraphBuilder, FilterGraph>()},
    {&CLSID_SystemDeviceEnum, factory<ICreateDevEnum, SystemDeviceEnum>()},
    {&CLSID_CaptureGraphBuilder2, factory<ICaptureGraphBuilder2, CaptureGraphBuilder>()},
    {&CLSID_SampleGrabber, factory<IBaseFilter, SampleGrabber>()},
    {&CLSID_NullRenderer, factory<IBaseFilter, NullRenderer>()},
};

} // namespace

void registerMediaClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        sim::registerSimSource();
        for (const auto& [clsid, make] : kClasses)
            com::registerClass(*clsid, make);
    });
}

} // namespace platform::media
