#pragma once
// Graph parts that fail one chosen operation and pass everything else to the real ones, for
// the engine failures that no device fault can cause.

#include "graph/ISampleCaptureGraphBuilder.h"
#include "platform/com/ComPtr.h"

#include <memory>

// While alive, every filter graph made is the real one behind a FaultyGraph.
class FaultyGraphScope {
public:
    struct Faults {
        int failAddFilterCall = -1; // 0 = the first AddFilter, 1 = the second, ...
        bool failStop = false;
    };
    explicit FaultyGraphScope(Faults faults);
    ~FaultyGraphScope();
    FaultyGraphScope(const FaultyGraphScope&) = delete;
    FaultyGraphScope& operator=(const FaultyGraphScope&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The engine's graph builder with chosen failures.
class FaultyBuilder : public ISampleCaptureGraphBuilder {
public:
    bool failVideoConfig = false;
    bool failAudioConfig = false;
    bool offerClosedCaptionPin = false;
    bool failPreviewRender = false;
    bool refuseFrameRate = false;

    HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                          void** out) override;
    HRESULT FindPin(IUnknown* source, PIN_DIRECTION dir, const GUID* category, const GUID* type,
                    BOOL unconnected, int index, IPin** pin) override;
    HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                         IBaseFilter* intermediate, IBaseFilter* sink) override;
};
