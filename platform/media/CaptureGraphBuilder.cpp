#include "platform/media/CaptureGraphBuilder.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/BaseFilter.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/VideoRenderer.h"

namespace platform::media {

namespace {

bool matches(const Pin& pin, PIN_DIRECTION dir, const GUID* category, const GUID* type) {
    return pin.direction() == dir && (!category || pin.category() == *category) &&
           (!type || pin.majortype() == GUID_NULL || pin.majortype() == *type);
}

Pin* findPin(BaseFilter& filter, PIN_DIRECTION dir, const GUID* category, const GUID* type,
             bool unconnected, int index) {
    for (const auto& pin : filter.pins()) {
        if (!matches(*pin, dir, category, type) || (unconnected && pin->peer()))
            continue;
        if (index-- == 0)
            return pin.get();
    }
    return nullptr;
}

// The pin a stream of this category starts from, and whether a preview fell back.
Pin* sourcePin(BaseFilter& source, const GUID* category, const GUID* type, bool& fellBack) {
    fellBack = false;
    Pin* pin = findPin(source, PINDIR_OUTPUT, category, type, false, 0);
    if (!pin && category && *category == PIN_CATEGORY_PREVIEW) {
        pin = findPin(source, PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, type, false, 0);
        fellBack = pin != nullptr;
    }
    return pin;
}

} // namespace

HRESULT CaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph) {
    if (!graph)
        return E_POINTER;
    if (m_graph)
        return E_UNEXPECTED;
    m_graph = ComPtr<IGraphBuilder>(graph);
    return S_OK;
}

HRESULT CaptureGraphBuilder::FindInterface(const GUID* category, const GUID* type,
                                           IBaseFilter* filter, REFIID iid, void** out) {
    if (!filter || !out)
        return E_POINTER;
    *out = nullptr;
    BaseFilter* ours = BaseFilter::of(filter);
    if (!category && SUCCEEDED(filter->QueryInterface(iid, out)))
        return S_OK;
    if (!ours)
        return E_NOINTERFACE;
    for (const auto& pin : ours->pins()) {
        if (matches(*pin, PINDIR_OUTPUT, category, type) &&
            SUCCEEDED(pin->QueryInterface(iid, out)))
            return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CaptureGraphBuilder::FindPin(IUnknown* source, PIN_DIRECTION dir, const GUID* category,
                                     const GUID* type, BOOL unconnected, int index, IPin** pin) {
    if (!pin)
        return E_POINTER;
    *pin = nullptr;
    BaseFilter* filter = BaseFilter::of(source);
    if (!filter)
        return E_INVALIDARG;
    Pin* found = findPin(*filter, dir, category, type, unconnected, index);
    if (!found)
        return E_FAIL;
    found->AddRef();
    *pin = found;
    return S_OK;
}

HRESULT CaptureGraphBuilder::connectToInput(Pin& out, IBaseFilter* target, Pin** next) {
    BaseFilter* filter = BaseFilter::of(target);
    FilterGraph* graph = FilterGraph::of(m_graph.get());
    if (!filter || !graph)
        return E_INVALIDARG;
    Pin* in = findPin(*filter, PINDIR_INPUT, nullptr, nullptr, true, 0);
    if (!in)
        return VFW_E_CANNOT_CONNECT;
    if (const HRESULT hr = graph->connect(out, *in); FAILED(hr))
        return hr;
    if (next)
        *next = findPin(*filter, PINDIR_OUTPUT, nullptr, nullptr, true, 0);
    return S_OK;
}

HRESULT CaptureGraphBuilder::RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                          IBaseFilter* intermediate, IBaseFilter* sink) {
    if (!m_graph)
        return E_UNEXPECTED;
    BaseFilter* from = BaseFilter::of(source);
    if (!from)
        return E_INVALIDARG;
    bool fellBack = false;
    Pin* out = sourcePin(*from, category, type, fellBack);
    if (!out)
        return E_FAIL; // no pin of that category and type
    if (out->peer())
        return VFW_E_ALREADY_CONNECTED;
    Pin* tail = out;
    if (intermediate) {
        if (const HRESULT hr = connectToInput(*out, intermediate, &tail); FAILED(hr))
            return hr;
        if (!tail) // nothing more to connect after it
            return fellBack ? VFW_S_NOPREVIEWPIN : S_OK;
    }
    // Only video is rendered: a sound pin meets a video renderer and is refused.
    const ComPtr<IBaseFilter> added = sink ? nullptr : makeCom<IBaseFilter, VideoRenderer>();
    HRESULT hr = sink ? S_OK : m_graph->AddFilter(added.get(), L"Video Renderer");
    if (SUCCEEDED(hr))
        hr = connectToInput(*tail, sink ? sink : added.get(), nullptr);
    if (FAILED(hr)) {
        if (added)
            m_graph->RemoveFilter(added.get());
        if (Pin* peer = intermediate ? out->peer() : nullptr) { // leave the graph as it was
            m_graph->Disconnect(peer);
            m_graph->Disconnect(out);
        }
        return hr;
    }
    return fellBack ? VFW_S_NOPREVIEWPIN : S_OK;
}

} // namespace platform::media
