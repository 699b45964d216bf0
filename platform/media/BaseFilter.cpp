#include "platform/media/BaseFilter.h"

#include "platform/com/Enumerator.h"

namespace platform::media {

namespace {

// Not the framework's: answered by our filters only, so a filter of ours is known without RTTI.
constexpr GUID kOurFilter{
    0x5b0e7c93, 0x2d4a, 0x4f61, {0xa8, 0x3c, 0x91, 0x07, 0xe5, 0x6d, 0x2b, 0xc4}};

} // namespace

BaseFilter* BaseFilter::of(IUnknown* unknown) {
    return com::ownObject<BaseFilter>(unknown, kOurFilter);
}

HRESULT BaseFilter::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == kOurFilter)
        *out = this; // as a BaseFilter, which is what of() reads
    else if (iid == IUnknown::kIid || iid == IBaseFilter::kIid)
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

Pin& BaseFilter::addPin(std::unique_ptr<Pin> pin) {
    m_pins.push_back(std::move(pin));
    return *m_pins.back();
}

} // namespace platform::media
