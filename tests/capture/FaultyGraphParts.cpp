#include "FaultyGraphParts.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaInterfaces.h"

using platform::com::ComObject;

namespace {

constexpr HRESULT kAddFailure = E_OUTOFMEMORY;
constexpr HRESULT kStopFailure = E_UNEXPECTED;

class FaultyGraph : public ComObject<IGraphBuilder, IMediaControl> {
public:
    FaultyGraph(ComPtr<IGraphBuilder> inner, FaultyGraphScope::Faults faults)
        : m_inner(std::move(inner)), m_faults(faults) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid == IUnknown::kIid || platform::com::implements<IGraphBuilder>(iid) ||
            iid == IMediaControl::kIid)
            return ComObject::QueryInterface(iid, out);
        return m_inner->QueryInterface(iid, out); // window, events: the real graph's
    }

    HRESULT AddFilter(IBaseFilter* f, LPCOLESTR name) override {
        if (m_addCalls++ == m_faults.failAddFilterCall)
            return kAddFailure;
        return m_inner->AddFilter(f, name);
    }
    HRESULT RemoveFilter(IBaseFilter* f) override { return m_inner->RemoveFilter(f); }
    HRESULT Disconnect(IPin* p) override { return m_inner->Disconnect(p); }

    HRESULT Run() override { return control()->Run(); }
    HRESULT Stop() override { return m_faults.failStop ? kStopFailure : control()->Stop(); }
    HRESULT GetState(LONG t, FILTER_STATE* s) override { return control()->GetState(t, s); }

private:
    ComPtr<IMediaControl> control() {
        ComPtr<IMediaControl> c;
        m_inner.as(c);
        return c;
    }

    ComPtr<IGraphBuilder> m_inner;
    FaultyGraphScope::Faults m_faults;
    int m_addCalls = 0;
};

// A stream configuration that refuses any change of the frame rate to 60 per second.
class RateRefusingConfig : public ComObject<IAMStreamConfig> {
public:
    explicit RateRefusingConfig(ComPtr<IAMStreamConfig> inner) : m_inner(std::move(inner)) {}
    HRESULT GetFormat(AM_MEDIA_TYPE** mt) override { return m_inner->GetFormat(mt); }
    HRESULT SetFormat(AM_MEDIA_TYPE* mt) override {
        if (mt && mt->pbFormat &&
            reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat)->AvgTimePerFrame == 166666)
            return VFW_E_INVALIDMEDIATYPE;
        return m_inner->SetFormat(mt);
    }

private:
    ComPtr<IAMStreamConfig> m_inner;
};

} // namespace

struct FaultyGraphScope::Impl {
    platform::media::ClassFactory real;
    std::unique_ptr<platform::media::ScopedClassOverride> override;
};

FaultyGraphScope::FaultyGraphScope(Faults faults) : m_impl(std::make_unique<Impl>()) {
    m_impl->real = platform::media::registeredFactory(CLSID_FilterGraph);
    m_impl->override = std::make_unique<platform::media::ScopedClassOverride>(
        CLSID_FilterGraph, [real = m_impl->real, faults](IUnknown** out) {
            IUnknown* made = nullptr;
            if (!real || FAILED(real(&made)))
                return E_FAIL;
            ComPtr<IGraphBuilder> inner;
            made->QueryInterface(IID_IGraphBuilder, inner.putVoid());
            made->Release();
            *out = static_cast<IGraphBuilder*>(new FaultyGraph(std::move(inner), faults));
            return S_OK;
        });
}

FaultyGraphScope::~FaultyGraphScope() = default;

HRESULT FaultyBuilder::FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter,
                                     REFIID iid, void** out) {
    const bool audio = type && *type == MEDIATYPE_Audio;
    if ((audio && failAudioConfig) || (!audio && failVideoConfig)) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    const HRESULT hr = ISampleCaptureGraphBuilder::FindInterface(category, type, filter, iid, out);
    if (hr == S_OK && !audio && refuseFrameRate && iid == IID_IAMStreamConfig) {
        auto inner = ComPtr<IAMStreamConfig>::adopt(static_cast<IAMStreamConfig*>(*out));
        *out = static_cast<IAMStreamConfig*>(new RateRefusingConfig(std::move(inner)));
    }
    return hr;
}

HRESULT FaultyBuilder::FindPin(IUnknown* source, PIN_DIRECTION dir, const GUID* category,
                               const GUID* type, BOOL unconnected, int index, IPin** pin) {
    if (offerClosedCaptionPin && category &&
        (*category == PIN_CATEGORY_VBI || *category == PIN_CATEGORY_CC))
        category = &PIN_CATEGORY_CAPTURE; // any pin will do: the engine only asks
    return ISampleCaptureGraphBuilder::FindPin(source, dir, category, type, unconnected, index,
                                               pin);
}

HRESULT FaultyBuilder::RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                    IBaseFilter* intermediate, IBaseFilter* sink) {
    if (failPreviewRender && category && *category == PIN_CATEGORY_PREVIEW)
        return VFW_E_CANNOT_RENDER;
    return ISampleCaptureGraphBuilder::RenderStream(category, type, source, intermediate, sink);
}
