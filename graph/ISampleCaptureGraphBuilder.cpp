#include "graph/ISampleCaptureGraphBuilder.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"

ISampleCaptureGraphBuilder::ISampleCaptureGraphBuilder() {
    // Creation is not reported: a missing builder makes every operation fail instead.
    CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_ALL, IID_ICaptureGraphBuilder2,
                     m_platformBuilder.putVoid());
}

ISampleCaptureGraphBuilder::ISampleCaptureGraphBuilder(
    ComPtr<ICaptureGraphBuilder2> platformBuilder)
    : m_platformBuilder(std::move(platformBuilder)) {}

HRESULT ISampleCaptureGraphBuilder::AllocCapFile(LPCOLESTR file, DWORDLONG size) {
    return m_platformBuilder ? m_platformBuilder->AllocCapFile(file, size) : kNoBuilder;
}

HRESULT ISampleCaptureGraphBuilder::ControlStream(const GUID* category, const GUID* type,
                                                  IBaseFilter* filter, REFERENCE_TIME* start,
                                                  REFERENCE_TIME* stop, WORD startCookie,
                                                  WORD stopCookie) {
    return m_platformBuilder ? m_platformBuilder->ControlStream(category, type, filter, start, stop,
                                                                startCookie, stopCookie)
                             : kNoBuilder;
}

HRESULT ISampleCaptureGraphBuilder::CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile,
                                                    int allowEscAbort,
                                                    IAMCopyCaptureFileProgress* callback) {
    return m_platformBuilder
               ? m_platformBuilder->CopyCaptureFile(oldFile, newFile, allowEscAbort, callback)
               : kNoBuilder;
}

HRESULT ISampleCaptureGraphBuilder::FindInterface(const GUID* category, const GUID* type,
                                                  IBaseFilter* filter, REFIID iid, void** out) {
    return m_platformBuilder ? m_platformBuilder->FindInterface(category, type, filter, iid, out)
                             : kNoBuilder;
}

HRESULT ISampleCaptureGraphBuilder::FindPin(IUnknown* source, PIN_DIRECTION dir,
                                            const GUID* category, const GUID* type,
                                            BOOL unconnected, int index, IPin** pin) {
    return m_platformBuilder
               ? m_platformBuilder->FindPin(source, dir, category, type, unconnected, index, pin)
               : kNoBuilder;
}

HRESULT ISampleCaptureGraphBuilder::GetFiltergraph(IGraphBuilder** graph) {
    return m_platformBuilder ? m_platformBuilder->GetFiltergraph(graph) : kNoBuilder;
}

HRESULT ISampleCaptureGraphBuilder::RenderStream(const GUID* category, const GUID* type,
                                                 IUnknown* source, IBaseFilter* intermediate,
                                                 IBaseFilter* sink) {
    return m_platformBuilder
               ? m_platformBuilder->RenderStream(category, type, source, intermediate, sink)
               : kNoBuilder;
}

HRESULT ISampleCaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph) {
    return m_platformBuilder ? m_platformBuilder->SetFiltergraph(graph) : kNoBuilder;
}

HRESULT ISampleCaptureGraphBuilder::SetOutputFileName(const GUID* type, LPCOLESTR file,
                                                      IBaseFilter** mux, IFileSinkFilter** sink) {
    return m_platformBuilder ? m_platformBuilder->SetOutputFileName(type, file, mux, sink)
                             : kNoBuilder;
}
