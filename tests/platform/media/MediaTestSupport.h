#pragma once
// Shared pieces of the media tests: the simulated bus, binding a device, a counting grabber
// callback, and the graph the capture engine builds for its preview.

#include "platform/com/ComPtr.h"
#include "platform/devices/SimulatedDeviceBus.h"
#include "platform/media/MediaInterfaces.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace mediatest {

void setBus(platform::devices::SimulatedDeviceBus* bus);
platform::devices::SimulatedDeviceBus& bus();
platform::sim::SimDeviceState& magnifier();

// The first moniker of a category whose display name contains `part`; null when none.
ComPtr<IMoniker> findMoniker(REFCLSID category, const std::wstring& part);
std::wstring displayName(IMoniker* moniker);
ComPtr<IBaseFilter> bindMagnifier();

// Keeps polling Qt events until done() or the deadline.
bool waitFor(const std::function<bool()>& done,
             std::chrono::milliseconds deadline = std::chrono::seconds(5));

class FrameCounter : public platform::com::ComObject<ISampleGrabberCB> {
public:
    HRESULT SampleCB(double, IMediaSample*) override { return S_OK; }
    HRESULT BufferCB(double time, BYTE* buffer, long length) override;

    int width = 1280; // to find the stamp's rows
    std::atomic<int> frames{0};
    std::atomic<long> lastLength{0};
    std::atomic<int64_t> firstStamp{-1};
    std::atomic<int64_t> lastStamp{-1};
};

// The preview graph as the capture engine builds it, step by step.
struct PreviewGraph {
    ComPtr<IGraphBuilder> graph;
    ComPtr<ICaptureGraphBuilder2> builder;
    ComPtr<IBaseFilter> capture;
    ComPtr<IBaseFilter> grabberFilter;
    ComPtr<ISampleGrabber> grabber;
    ComPtr<IBaseFilter> nullRenderer;
    ComPtr<IMediaControl> control;

    // Creates the graph and adds the capture filter.
    void create(ComPtr<IBaseFilter> captureFilter);
    // Adds the grabber and the null renderer, as BuildPreview does.
    void addGrabber(ISampleGrabberCB* callback);
    // The engine's RemoveDownstream, then removal of the capture filter.
    void tearDown();
};

} // namespace mediatest
