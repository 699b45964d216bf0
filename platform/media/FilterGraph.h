#pragma once
// The filter graph: holds the filters and runs the one pipeline their connections describe
// from the video source downstream; queues and forwards its events, tells a start that failed
// late, and hands out its renderer's window.

#include "platform/com/ComPtr.h"
#include "platform/media/BaseFilter.h"
#include "platform/media/GraphEvents.h"
#include "platform/media/MediaInterfaces.h"
#include "platform/media/StreamPipeline.h"

#include <QObject>
#include <memory>
#include <vector>

namespace platform::media {

class FilterGraph
    : public com::ComObject<IGraphBuilder, IMediaControl, IMediaEventEx, IRunFailureNotify> {
public:
    FilterGraph();

    // IVideoWindow is the video renderer's, when one is in the graph (E_NOINTERFACE else).
    HRESULT QueryInterface(REFIID iid, void** out) override;

    HRESULT AddFilter(IBaseFilter* filter, LPCOLESTR name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    // Disconnects that one side, as the framework does.
    HRESULT Disconnect(IPin* pin) override;

    HRESULT Run() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG timeoutMs, FILTER_STATE* state) override;

    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) override;
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) override;

    HRESULT SetRunFailureCallback(std::function<void(HRESULT)> callback) override;

    // The graph behind `graph` (ours, or one that hands its queries on to ours); null else.
    static FilterGraph* of(IUnknown* graph);
    // Joins a free output to a free input of a type it takes, both of filters in the graph:
    // what the capture graph builder renders.
    HRESULT connect(Pin& out, Pin& in);

protected:
    ~FilterGraph() override;

private:
    BaseFilter* member(IBaseFilter* filter) const;
    // Each filter's part, from the video source along its connections; false when the source
    // is missing or connected to nothing, so there is no stream.
    bool describeChain(StreamParts& parts) const;
    HRESULT runStream();
    void setFilterStates(FILTER_STATE state);
    void runFailed(unsigned run, HRESULT status);

    // Held by the graph; the filters are ours, as AddFilter checked.
    std::vector<ComPtr<IBaseFilter>> m_filters;
    std::unique_ptr<StreamPipeline> m_stream;
    std::unique_ptr<GraphEvents> m_events = std::make_unique<GraphEvents>();
    // Late failures come to the user-interface thread as calls queued to this object, so
    // those still queued die with the graph.
    std::unique_ptr<QObject> m_uiThread = std::make_unique<QObject>();
    std::function<void(HRESULT)> m_onRunFailure;
    unsigned m_run = 0; // counts Run calls, so a stopped run's late failure is not told
    FILTER_STATE m_state = State_Stopped;
};

} // namespace platform::media
