#include "platform/media/FilterGraph.h"

#include <QLoggingCategory>
#include <chrono>

namespace platform::media {

namespace {

// Off unless asked for (QT_LOGGING_RULES="tavelin.timing.debug=true"); benchmarks read it.
Q_LOGGING_CATEGORY(lcTiming, "tavelin.timing", QtInfoMsg)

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
    for (const auto& pin : ours->pins()) {
        forget(pin.get());
        forget(pin->peer());
    }
    disconnectAll(*ours);
    std::erase_if(m_filters, [filter](const auto& f) { return f.get() == filter; });
    return S_OK;
}

HRESULT FilterGraph::ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) {
    if (!out || !in)
        return E_POINTER;
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    Pin* from = Pin::of(out);
    Pin* to = Pin::of(in);
    if (!from || !to || !member(&from->filter()) || !member(&to->filter()))
        return VFW_E_NOT_IN_GRAPH;
    if (from->direction() != PINDIR_OUTPUT || to->direction() != PINDIR_INPUT)
        return E_UNEXPECTED;
    if (from->peer() || to->peer())
        return VFW_E_ALREADY_CONNECTED;
    const GUID& type = from->majortype();
    if ((mt && !(mt->majortype == GUID_NULL) && !(mt->majortype == type)) ||
        !(to->majortype() == GUID_NULL || to->majortype() == type))
        return VFW_E_TYPE_NOT_ACCEPTED;
    // The one topology: source to grabber or renderer, grabber to renderer.
    const FilterRole source = from->filter().role(), sink = to->filter().role();
    if (source == FilterRole::VideoSource &&
        (sink == FilterRole::Grabber || sink == FilterRole::Renderer))
        m_fromSource = {from, to};
    else if (source == FilterRole::Grabber && sink == FilterRole::Renderer)
        m_fromGrabber = {from, to};
    else
        return VFW_E_CANNOT_CONNECT;
    from->connect(*to);
    return S_OK;
}

HRESULT FilterGraph::Disconnect(IPin* pin) {
    if (!pin)
        return E_POINTER;
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    forget(Pin::of(pin));
    return pin->Disconnect();
}

void FilterGraph::forget(const Pin* pin) {
    if (!pin)
        return;
    if (pin == m_fromSource.out || pin == m_fromSource.in)
        m_fromSource = {};
    if (pin == m_fromGrabber.out || pin == m_fromGrabber.in)
        m_fromGrabber = {};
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

// Source, then what its connection leads to: a grabber and the renderer after it, or a
// renderer; each puts its part into the one pipeline.
HRESULT FilterGraph::runStream() {
    ++m_run;
    if (m_fromSource.out) {
        StreamParts parts;
        m_fromSource.out->filter().describe(parts);
        BaseFilter& next = m_fromSource.in->filter();
        next.describe(parts);
        if (next.role() == FilterRole::Grabber && m_fromGrabber.out &&
            &m_fromGrabber.out->filter() == &next)
            m_fromGrabber.in->filter().describe(parts);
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

HRESULT FilterGraph::QueryInterface(REFIID iid, void** out) {
    if (iid != IVideoWindow::kIid)
        return ComObject::QueryInterface(iid, out);
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (const auto& f : m_filters)
        if (SUCCEEDED(f->QueryInterface(iid, out)))
            return S_OK;
    return E_NOINTERFACE;
}

} // namespace platform::media
