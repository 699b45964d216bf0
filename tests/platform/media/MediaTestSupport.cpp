#include "tests/platform/media/MediaTestSupport.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"
#include "platform/sim/SimFrameStamp.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

namespace mediatest {

namespace {
platform::devices::SimulatedDeviceBus* g_bus = nullptr;

void removeDownstream(IGraphBuilder* graph, IBaseFilter* filter) {
    ComPtr<IEnumPins> pins;
    ASSERT_EQ(filter->EnumPins(pins.put()), S_OK);
    pins->Reset();
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.put(), nullptr) == S_OK) {
        ComPtr<IPin> to;
        if (pin->ConnectedTo(to.put()) != S_OK)
            continue;
        PIN_INFO info;
        ASSERT_EQ(to->QueryPinInfo(&info), S_OK);
        ComPtr<IBaseFilter> downstream = ComPtr<IBaseFilter>::adopt(info.pFilter);
        if (info.dir != PINDIR_INPUT)
            continue;
        removeDownstream(graph, downstream.get());
        EXPECT_EQ(graph->Disconnect(to.get()), S_OK);
        EXPECT_EQ(graph->Disconnect(pin.get()), S_OK);
        EXPECT_EQ(graph->RemoveFilter(downstream.get()), S_OK);
    }
}
} // namespace

void setBus(platform::devices::SimulatedDeviceBus* bus) {
    g_bus = bus;
}
platform::devices::SimulatedDeviceBus& bus() {
    return *g_bus;
}
platform::sim::SimDeviceState& magnifier() {
    return *g_bus->state("magnifier");
}

ComPtr<IMoniker> findMoniker(REFCLSID category, const std::wstring& part) {
    ComPtr<ICreateDevEnum> devEnum;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICreateDevEnum, devEnum.putVoid())))
        return nullptr;
    ComPtr<IEnumMoniker> monikers;
    if (devEnum->CreateClassEnumerator(category, monikers.put(), 0) != S_OK)
        return nullptr;
    ComPtr<IMoniker> moniker;
    while (monikers->Next(1, moniker.put(), nullptr) == S_OK)
        if (displayName(moniker.get()).find(part) != std::wstring::npos)
            return moniker;
    return nullptr;
}

std::wstring displayName(IMoniker* moniker) {
    LPOLESTR name = nullptr;
    if (FAILED(moniker->GetDisplayName(nullptr, nullptr, &name)))
        return {};
    std::wstring out = name;
    CoTaskMemFree(name);
    return out;
}

ComPtr<IBaseFilter> bindMagnifier() {
    ComPtr<IMoniker> moniker = findMoniker(CLSID_VideoInputDeviceCategory, L"vid_2a3b&pid_407f");
    ComPtr<IBaseFilter> filter;
    if (moniker)
        moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.putVoid());
    return filter;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return true;
}

HRESULT FrameCounter::BufferCB(double, BYTE* buffer, long length) {
    lastLength = length;
    if (const auto stamp = platform::sim::decodeFrameStampRgb(buffer, width * 3)) {
        int64_t expected = -1;
        firstStamp.compare_exchange_strong(expected, *stamp);
        lastStamp = *stamp;
    }
    ++frames;
    return S_OK;
}

void PreviewGraph::create(ComPtr<IBaseFilter> captureFilter) {
    capture = std::move(captureFilter);
    ASSERT_TRUE(capture);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph.putVoid()),
              S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                               IID_ICaptureGraphBuilder2, builder.putVoid()),
              S_OK);
    ASSERT_EQ(builder->SetFiltergraph(graph.get()), S_OK);
    ASSERT_EQ(graph->AddFilter(capture.get(), L"Video Capture"), S_OK);
    ASSERT_EQ(graph.as(control), S_OK);
}

void PreviewGraph::addGrabber(ISampleGrabberCB* callback) {
    ASSERT_EQ(CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               grabberFilter.putVoid()),
              S_OK);
    ASSERT_EQ(grabberFilter.as(grabber), S_OK);
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = MEDIASUBTYPE_RGB24;
    ASSERT_EQ(grabber->SetMediaType(&mt), S_OK);
    ASSERT_EQ(graph->AddFilter(grabberFilter.get(), L"Grabber"), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               nullRenderer.putVoid()),
              S_OK);
    ASSERT_EQ(graph->AddFilter(nullRenderer.get(), L"NULL renderer"), S_OK);
    ASSERT_EQ(grabber->SetBufferSamples(0), S_OK);
    ASSERT_EQ(grabber->SetOneShot(0), S_OK);
    ASSERT_EQ(grabber->SetCallback(callback, 1), S_OK);
}

void PreviewGraph::tearDown() {
    removeDownstream(graph.get(), capture.get());
    EXPECT_EQ(graph->RemoveFilter(capture.get()), S_OK);
}

} // namespace mediatest
