#include "platform/media/FilterGraph.h"

#include <QLoggingCategory>
#include <algorithm>
#include <chrono>

namespace platform::media {

namespace {

// Off unless asked for (QT_LOGGING_RULES="tavelin.timing.debug=true"); benchmarks read it.
Q_LOGGING_CATEGORY(lcTiming, "tavelin.timing", QtInfoMsg)

// Not the framework's: answered by our graph only, so the builder finds it without RTTI.
constexpr GUID kOurGraph{
    0x4e8a1c27, 0x6b3f, 0x4d92, {0xb1, 0x5e, 0x07, 0xc9, 0x3a, 0x64, 0xd2, 0x18}};

// Breaks both sides of every connection of the filter.
void disconnectAll(BaseFilter& filter) {
    for (const auto& pin : filter.pins()) {
        if (Pin* peer = pin->peer())
            peer->Disconnect();
        pin->Disconnect();
    }
}

} // namespace

FilterGraph::FilterGraph() = default;

FilterGraph::~FilterGraph() {
    Stop();
    for (const auto& filter : m_filters)
        disconnectAll(*BaseFilter::of(filter.get()));
}

BaseFilter* FilterGraph::member(IBaseFilter* filter) const {
    for (const auto& f : m_filters)
        if (f.get() == filter)
            return BaseFilter::of(filter);
    return nullptr;
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCOLESTR name) {
    if (!filter)
        return E_POINTER;
    if (member(filter))
        return E_INVALIDARG;
    BaseFilter* ours = BaseFilter::of(filter);
    if (!ours)
        return E_NOINTERFACE; // streams are built from our own filters only
    if (name && *name)
        ours->setName(name);
    m_filters.emplace_back(filter);
    return S_OK;
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter) {
    BaseFilter* ours = member(filter);
    if (!ours)
        return VFW_E_NOT_IN_GRAPH;
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    const ComPtr<IBaseFilter> keep(filter); // alive while its peers let go
    disconnectAll(*ours);
    std::erase_if(m_filters, [filter](const auto& f) { return f.get() == filter; });
    return S_OK;
}

HRESULT FilterGraph::connect(Pin& out, Pin& in) {
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    if (!member(&out.filter()) || !member(&in.filter()))
        return VFW_E_NOT_IN_GRAPH;
    if (out.peer() || in.peer())
        return VFW_E_ALREADY_CONNECTED;
    if (!(in.majortype() == GUID_NULL || in.majortype() == out.majortype()))
        return VFW_E_TYPE_NOT_ACCEPTED;
    out.connect(in);
    return S_OK;
}

HRESULT FilterGraph::Disconnect(IPin* pin) {
    if (!pin)
        return E_POINTER;
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    return pin->Disconnect();
}

bool FilterGraph::describeChain(StreamParts& parts) const {
    const auto source = std::find_if(m_filters.begin(), m_filters.end(), [](const auto& f) {
        return BaseFilter::of(f.get())->role() == FilterRole::VideoSource;
    });
    if (source == m_filters.end())
        return false;
    BaseFilter* filter = BaseFilter::of(source->get());
    // Each filter at most once: the builder connects downstream only, but pins are anyone's.
    for (std::size_t crossed = 0; filter && crossed < m_filters.size(); ++crossed) {
        filter->describe(parts);
        BaseFilter* next = nullptr;
        for (const auto& pin : filter->pins())
            if (pin->direction() == PINDIR_OUTPUT && pin->peer() && !next)
                next = member(&pin->peer()->filter());
        if (!next && crossed == 0)
            return false;
        filter = next;
    }
    return true;
}

HRESULT FilterGraph::Run() {
    if (m_state == State_Running)
        return S_OK;
    if (!lcTiming().isDebugEnabled())
        return runStream();
    const auto start = std::chrono::steady_clock::now();
    const HRESULT hr = runStream();
    const std::chrono::duration<double, std::milli> held = std::chrono::steady_clock::now() - start;
    qCDebug(lcTiming, "run-blocked-ms %.3f", held.count());
    return hr;
}

HRESULT FilterGraph::runStream() {
    ++m_run;
    StreamParts parts;
    if (describeChain(parts)) {
        GraphEvents* events = m_events.get();
        QObject* uiThread = m_uiThread.get();
        const unsigned run = m_run;
        m_stream = std::make_unique<StreamPipeline>(
            [events](LONG code, LONG_PTR p1, LONG_PTR p2) { events->post(code, p1, p2); },
            [this, uiThread, run](HRESULT status) {
                QMetaObject::invokeMethod(
                    uiThread, [this, run, status] { runFailed(run, status); },
                    Qt::QueuedConnection);
            });
        HRESULT hr = m_stream->build(std::move(parts));
        if (SUCCEEDED(hr))
            hr = m_stream->start();
        if (FAILED(hr)) {
            Stop();
            return hr;
        }
    }
    m_state = State_Running;
    setFilterStates(State_Running);
    return S_OK;
}

HRESULT FilterGraph::Stop() {
    m_stream.reset(); // stops and joins its streaming thread
    m_state = State_Stopped;
    setFilterStates(State_Stopped);
    return S_OK;
}

void FilterGraph::setFilterStates(FILTER_STATE state) {
    for (const auto& f : m_filters)
        BaseFilter::of(f.get())->setState(state);
}

HRESULT FilterGraph::GetState(LONG, FILTER_STATE* state) {
    if (!state)
        return E_POINTER;
    *state = m_state;
    return S_OK;
}

HRESULT FilterGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) {
    if (!code || !param1 || !param2)
        return E_POINTER;
    return m_events->pop(*code, *param1, *param2, timeoutMs);
}

HRESULT FilterGraph::SetNotifyWindow(OAHWND window, LONG, LONG_PTR instanceData) {
    m_events->setNotifyWindow(window, instanceData);
    return S_OK;
}

HRESULT FilterGraph::SetRunFailureCallback(std::function<void(HRESULT)> callback) {
    m_onRunFailure = std::move(callback);
    return S_OK;
}

void FilterGraph::runFailed(unsigned run, HRESULT status) {
    if (run != m_run || m_state != State_Running)
        return; // that run was stopped already
    Stop();
    // Copied first: the callback may release the graph.
    const std::function<void(HRESULT)> tell = m_onRunFailure;
    if (tell)
        tell(status);
}

FilterGraph* FilterGraph::of(IUnknown* graph) {
    return com::ownObject<FilterGraph>(graph, kOurGraph);
}

HRESULT FilterGraph::QueryInterface(REFIID iid, void** out) {
    if (iid != IVideoWindow::kIid && iid != kOurGraph)
        return ComObject::QueryInterface(iid, out);
    if (!out)
        return E_POINTER;
    if (iid == kOurGraph) {
        *out = this; // as a FilterGraph, which is what of() reads
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    for (const auto& f : m_filters)
        if (SUCCEEDED(f->QueryInterface(iid, out)))
            return S_OK;
    return E_NOINTERFACE;
}

} // namespace platform::media
