#pragma once
// The filter graph: holds the filters, connects pins, runs one stream per connected video
// capture filter, queues and forwards its events, tells a start that failed late, and hands
// out its renderer's window.

#include "platform/com/ComPtr.h"
#include "platform/media/BaseFilter.h"
#include "platform/media/GraphControlInterfaces.h"
#include "platform/media/GraphEvents.h"
#include "platform/media/RunFailureNotify.h"
#include "platform/media/RunFailureRelay.h"
#include "platform/media/StreamPipeline.h"

#include <memory>
#include <string>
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
    HRESULT FindFilterByName(LPCOLESTR name, IBaseFilter** filter) override;
    HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) override;
    // Disconnects that one side, as the framework does.
    HRESULT Disconnect(IPin* pin) override;
    HRESULT Connect(IPin* out, IPin* in) override { return ConnectDirect(out, in, nullptr); }
    HRESULT Render(IPin*) override { return E_NOTIMPL; }

    HRESULT Run() override;
    // A live preview does not pause: E_NOTIMPL.
    HRESULT Pause() override { return E_NOTIMPL; }
    HRESULT Stop() override;
    HRESULT GetState(LONG timeoutMs, FILTER_STATE* state) override;

    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) override;
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) override;

    HRESULT SetRunFailureCallback(std::function<void(HRESULT)> callback) override;

protected:
    ~FilterGraph() override;

private:
    struct Member {
        ComPtr<IBaseFilter> filter;
        std::wstring name;
    };

    Member* member(IBaseFilter* filter);
    std::wstring uniqueName(LPCOLESTR name) const;
    HRESULT runStreams();
    HRESULT startChain(BaseFilter& source);
    void setFilterStates(FILTER_STATE state);
    void runFailed(unsigned run, HRESULT status);

    std::vector<Member> m_filters;
    std::vector<std::unique_ptr<StreamPipeline>> m_streams;
    std::unique_ptr<GraphEvents> m_events = std::make_unique<GraphEvents>();
    std::unique_ptr<RunFailureRelay> m_failures;
    std::function<void(HRESULT)> m_onRunFailure;
    unsigned m_run = 0; // counts Run calls, so a stopped run's late failure is not told
    FILTER_STATE m_state = State_Stopped;
};

} // namespace platform::media
