#include "platform/media/FilterGraph.h"

#include <QLoggingCategory>
#include <chrono>

namespace platform::media {

namespace {

// Off unless asked for (QT_LOGGING_RULES="tavelin.timing.debug=true"); benchmarks read it.
Q_LOGGING_CATEGORY(lcTiming, "tavelin.timing", QtInfoMsg)

BaseFilter* ours(IBaseFilter* filter) {
    return dynamic_cast<BaseFilter*>(filter);
}

// The chain downstream of a source's first connected output, and whether it ends in an
// output pin that leads nowhere.
std::vector<BaseFilter*> chainFrom(BaseFilter& source, bool& openEnd) {
    std::vector<BaseFilter*> chain{&source};
    openEnd = false;
    for (BaseFilter* at = &source;;) {
        Pin* next = nullptr;
        bool hasOutput = false;
        for (const auto& pin : at->pins()) {
            if (pin->direction() != PINDIR_OUTPUT)
                continue;
            hasOutput = true;
            if (!next)
                next = pin->peer();
        }
        if (!next) {
            openEnd = hasOutput && at != &source;
            return chain;
        }
        at = &next->filter();
        if (chain.size() > 16)
            return {}; // a cycle: refuse rather than loop
        chain.push_back(at);
    }
}

} // namespace

FilterGraph::FilterGraph() = default;

FilterGraph::~FilterGraph() {
    Stop();
    for (auto& m : m_filters) {
        if (BaseFilter* f = ours(m.filter.get()))
            f->disconnectAll();
        m.filter->JoinFilterGraph(nullptr, nullptr);
    }
    m_filters.clear();
}

FilterGraph::Member* FilterGraph::member(IBaseFilter* filter) {
    for (auto& m : m_filters)
        if (m.filter.get() == filter)
            return &m;
    return nullptr;
}

std::wstring FilterGraph::uniqueName(LPCOLESTR name) const {
    const std::wstring base = name && *name ? name : L"Filter";
    std::wstring candidate = base;
    for (int n = 1;; ++n) {
        bool taken = false;
        for (const auto& m : m_filters)
            taken = taken || m.name == candidate;
        if (!taken)
            return candidate;
        candidate = base + L" " + std::to_wstring(n);
    }
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCOLESTR name) {
    if (!filter)
        return E_POINTER;
    if (member(filter))
        return E_INVALIDARG;
    if (!ours(filter))
        return E_NOINTERFACE; // streams are built from our own filters only
    const std::wstring unique = uniqueName(name);
    m_filters.push_back({ComPtr<IBaseFilter>(filter), unique});
    filter->JoinFilterGraph(this, unique.c_str());
    return S_OK;
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter) {
    Member* m = filter ? member(filter) : nullptr;
    if (!m)
        return VFW_E_NOT_IN_GRAPH;
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    const ComPtr<IBaseFilter> keep(filter); // alive while its peers let go
    ours(filter)->disconnectAll();
    filter->JoinFilterGraph(nullptr, nullptr);
    std::erase_if(m_filters, [filter](const Member& x) { return x.filter.get() == filter; });
    return S_OK;
}

HRESULT FilterGraph::ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) {
    if (!out || !in)
        return E_POINTER;
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    return out->Connect(in, mt);
}

HRESULT FilterGraph::Disconnect(IPin* pin) {
    if (!pin)
        return E_POINTER;
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    return pin->Disconnect();
}

HRESULT FilterGraph::startChain(BaseFilter& source) {
    bool openEnd = false;
    const std::vector<BaseFilter*> chain = chainFrom(source, openEnd);
    if (chain.size() < 2)
        return chain.empty() ? E_FAIL : S_OK; // an unconnected source streams nothing
    GraphEvents* events = m_events.get();
    QObject* uiThread = m_uiThread.get();
    const unsigned run = m_run;
    auto stream = std::make_unique<StreamPipeline>(
        [events](LONG code, LONG_PTR p1, LONG_PTR p2) { events->post(code, p1, p2); },
        [this, uiThread, run](HRESULT status) {
            QMetaObject::invokeMethod(
                uiThread, [this, run, status] { runFailed(run, status); }, Qt::QueuedConnection);
        });
    HRESULT hr = stream->build(chain, openEnd);
    if (SUCCEEDED(hr))
        hr = stream->start();
    if (FAILED(hr))
        return hr;
    m_streams.push_back(std::move(stream));
    return S_OK;
}

HRESULT FilterGraph::Run() {
    if (m_state == State_Running)
        return S_OK;
    if (!lcTiming().isDebugEnabled())
        return runStreams();
    const auto start = std::chrono::steady_clock::now();
    const HRESULT hr = runStreams();
    const std::chrono::duration<double, std::milli> held = std::chrono::steady_clock::now() - start;
    qCDebug(lcTiming, "run-blocked-ms %.3f", held.count());
    return hr;
}

HRESULT FilterGraph::runStreams() {
    ++m_run;
    for (const auto& m : m_filters) {
        BaseFilter* f = ours(m.filter.get());
        if (!f || !f->isVideoSource())
            continue;
        if (const HRESULT hr = startChain(*f); FAILED(hr)) {
            Stop();
            return hr;
        }
    }
    m_state = State_Running;
    setFilterStates(State_Running);
    return S_OK;
}

HRESULT FilterGraph::Stop() {
    m_streams.clear(); // each stops and joins its streaming thread
    m_state = State_Stopped;
    setFilterStates(State_Stopped);
    return S_OK;
}

void FilterGraph::setFilterStates(FILTER_STATE state) {
    for (const auto& m : m_filters)
        if (BaseFilter* f = ours(m.filter.get()))
            f->setState(state);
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

HRESULT FilterGraph::QueryInterface(REFIID iid, void** out) {
    if (iid != IVideoWindow::kIid)
        return ComObject::QueryInterface(iid, out);
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (const auto& m : m_filters)
        if (SUCCEEDED(m.filter->QueryInterface(iid, out)))
            return S_OK;
    return E_NOINTERFACE;
}

} // namespace platform::media
