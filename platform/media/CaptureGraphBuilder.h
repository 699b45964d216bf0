#pragma once
// The capture graph builder: finds pins and interfaces of capture filters and connects a
// capture pin through an optional intermediate filter to a sink or an added renderer.

#include "platform/com/ComPtr.h"
#include "platform/media/MediaInterfaces.h"

namespace platform::media {

class Pin;
class BaseFilter;

class CaptureGraphBuilder : public com::ComObject<ICaptureGraphBuilder2> {
public:
    HRESULT SetFiltergraph(IGraphBuilder* graph) override;
    HRESULT GetFiltergraph(IGraphBuilder**) override { return E_NOTIMPL; }
    HRESULT SetOutputFileName(const GUID*, LPCOLESTR, IBaseFilter**, IFileSinkFilter**) override {
        return E_NOTIMPL;
    }
    HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                          void** out) override;
    // A preview asked of a source without a preview pin uses its capture pin and answers
    // VFW_S_NOPREVIEWPIN.
    HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                         IBaseFilter* intermediate, IBaseFilter* sink) override;
    HRESULT ControlStream(const GUID*, const GUID*, IBaseFilter*, REFERENCE_TIME*, REFERENCE_TIME*,
                          WORD, WORD) override {
        return E_NOTIMPL;
    }
    HRESULT AllocCapFile(LPCOLESTR, DWORDLONG) override { return E_NOTIMPL; }
    HRESULT CopyCaptureFile(LPOLESTR, LPOLESTR, int, IAMCopyCaptureFileProgress*) override {
        return E_NOTIMPL;
    }
    HRESULT FindPin(IUnknown* source, PIN_DIRECTION dir, const GUID* category, const GUID* type,
                    BOOL unconnected, int index, IPin** pin) override;

private:
    HRESULT connectToInput(Pin& out, IBaseFilter* target, Pin** next);

    ComPtr<IGraphBuilder> m_graph;
};

} // namespace platform::media
