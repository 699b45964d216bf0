#include "platform/media/BaseFilter.h"

#include "platform/com/Enumerator.h"

namespace platform::media {

HRESULT BaseFilter::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIid || iid == IBaseFilter::kIid)
        *out = static_cast<IBaseFilter*>(this);
    else if (const HRESULT hr = queryExtra(iid, out); FAILED(hr))
        return hr;
    AddRef();
    return S_OK;
}

HRESULT BaseFilter::EnumPins(IEnumPins** pins) {
    if (!pins)
        return E_POINTER;
    // Each pin's reference counts with this filter, keeping it alive as long as the list.
    std::vector<ComPtr<IPin>> list;
    for (const auto& pin : m_pins)
        list.emplace_back(pin.get());
    *pins = makeCom<IEnumPins, com::Enumerator<IEnumPins, IPin>>(std::move(list)).detach();
    return S_OK;
}

HRESULT BaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCOLESTR name) {
    m_graph = graph;
    if (name)
        m_name = name;
    return S_OK;
}

void BaseFilter::disconnectAll() {
    for (const auto& pin : m_pins) {
        if (Pin* peer = pin->peer())
            peer->Disconnect();
        pin->Disconnect();
    }
}

Pin& BaseFilter::addPin(std::unique_ptr<Pin> pin) {
    m_pins.push_back(std::move(pin));
    return *m_pins.back();
}

} // namespace platform::media
