#pragma once
// The capture engine's graph builder: forwards each operation, with the same arguments,
// to a platform capture graph builder that it owns, and returns its status unchanged.

#include "platform/com/ComPtr.h"
#include "platform/media/MediaInterfaces.h"

class ISampleCaptureGraphBuilder {
public:
    ISampleCaptureGraphBuilder();
    // For tests: forward to the given builder (may be null, as when creation failed).
    explicit ISampleCaptureGraphBuilder(ComPtr<ICaptureGraphBuilder2> platformBuilder);
    virtual ~ISampleCaptureGraphBuilder() = default;
    ISampleCaptureGraphBuilder(const ISampleCaptureGraphBuilder&) = delete;
    ISampleCaptureGraphBuilder& operator=(const ISampleCaptureGraphBuilder&) = delete;

    virtual HRESULT AllocCapFile(LPCOLESTR file, DWORDLONG size);
    virtual HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter,
                                  REFERENCE_TIME* start, REFERENCE_TIME* stop, WORD startCookie,
                                  WORD stopCookie);
    virtual HRESULT CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort,
                                    IAMCopyCaptureFileProgress* callback);
    virtual HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter,
                                  REFIID iid, void** out);
    virtual HRESULT FindPin(IUnknown* source, PIN_DIRECTION dir, const GUID* category,
                            const GUID* type, BOOL unconnected, int index, IPin** pin);
    virtual HRESULT GetFiltergraph(IGraphBuilder** graph);
    virtual HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                 IBaseFilter* intermediate, IBaseFilter* sink);
    virtual HRESULT SetFiltergraph(IGraphBuilder* graph);
    virtual HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** mux,
                                      IFileSinkFilter** sink);

private:
    // The answer when there is no platform builder to forward to.
    static constexpr HRESULT kNoBuilder = E_UNEXPECTED;

    ComPtr<ICaptureGraphBuilder2> m_platformBuilder;
};
