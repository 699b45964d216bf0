// The capture engine's preview graph: built on the capture filters, shown in the video host,
// and taken apart again down to the capture filters.

#include "capture/CAMCap.h"

#include "capture/CSampleGrabberCB.h"
#include "capture/CaptureFormat.h"
#include "graph/mtype.h"
#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"
#include "res/StripGeometry.h"

#include <QWidget>

namespace {

bool previewAnswered(HRESULT hr) {
    return hr == S_OK || hr == VFW_S_NOPREVIEWPIN;
}

} // namespace

bool CAMCap::BuildPreview() {
    CaptureState& s = m_state;
    if (s.m_bPreviewBuilt)
        return true;
    if (s.m_bPreviewing || !s.m_pVideoCap || !s.m_pGraph || !s.m_pBuilder)
        return false;
    if (!s.m_pAudioCap && s.m_bCaptureAudio)
        return false;

    CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_ALL, IID_ISampleGrabber,
                     m_pGrabber.putVoid());
    ComPtr<IBaseFilter> grabBase;
    if (m_pGrabber) {
        m_pGrabber.as(grabBase);
        CMediaType mt;
        mt.SetType(&MEDIATYPE_Video);
        mt.SetSubtype(&MEDIASUBTYPE_RGB24);
        m_pGrabber->SetMediaType(&mt);
    }
    if (grabBase)
        s.m_pGraph->AddFilter(grabBase.get(), L"Grabber");
    CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                     s.m_pNullRenderer.putVoid());
    if (s.m_pNullRenderer)
        s.m_pGraph->AddFilter(s.m_pNullRenderer.get(), L"NULL renderer");

    HRESULT hr = s.m_pBuilder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Interleaved,
                                            s.m_pVideoCap.get(), grabBase.get(), nullptr);
    if (!previewAnswered(hr)) {
        hr = s.m_pBuilder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video,
                                        s.m_pVideoCap.get(), grabBase.get(), nullptr);
        if (FAILED(hr))
            hr = s.m_pBuilder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                            s.m_pVideoCap.get(), grabBase.get(),
                                            s.m_pNullRenderer.get());
        if (!previewAnswered(hr)) {
            s.m_bPreviewBuilt = 0;
            return false;
        }
    }

    if (m_pGrabber) {
        m_pGrabber->SetBufferSamples(0);
        m_pGrabber->SetOneShot(0);
        m_pGrabber->SetCallback(&g_grabberCB, 1);
    }

    if (s.m_bCaptureCC) {
        if (s.m_pBuilder->RenderStream(&PIN_CATEGORY_CC, nullptr, s.m_pVideoCap.get(), nullptr,
                                       nullptr) != S_OK &&
            s.m_pBuilder->RenderStream(&PIN_CATEGORY_VBI, nullptr, s.m_pVideoCap.get(), nullptr,
                                       nullptr) != S_OK)
            ReportError("Cannot render closed captioning");
    }

    if (s.m_pGraph.as(s.m_pVideoWindow) != S_OK)
        ReportError("This graph cannot preview properly");
    else
        AttachVideoWindow();

    if (s.m_pVideoConfig && s.m_bUseFrameRate) {
        const std::optional<HRESULT> rate =
            requestFrameRate(s.m_pVideoConfig.get(), s.m_dFrameRate);
        if (rate && *rate != S_OK)
            ReportError("%x: Cannot set frame rate for preview", static_cast<unsigned>(*rate));
    }

    if (s.m_pGraph.as(s.m_pMediaEvent) == S_OK)
        s.m_pMediaEvent->SetNotifyWindow(m_hAppWnd, WM_CAPTURE_EVENT, 0);

    s.m_bPreviewBuilt = 1;
    return true;
}

void CAMCap::AttachVideoWindow() {
    IVideoWindow* window = m_state.m_pVideoWindow.get();
    if (FAILED(window->put_Owner(m_hVideoHost)))
        return;
    if (FAILED(window->put_WindowStyle(WS_CHILD | WS_CLIPCHILDREN)))
        return;
    FitVideoWindow();
    window->put_Visible(OATRUE);
}

void CAMCap::FitVideoWindow() {
    if (!m_state.m_pVideoWindow || !m_hAppWnd)
        return;
    const QRect client = m_hAppWnd->rect();
    m_state.m_pVideoWindow->SetWindowPosition(0, 0, client.width(),
                                              client.height() - res::TOOLBAR_STRIP_HEIGHT);
}

void CAMCap::DismantleGraph() {
    CaptureState& s = m_state;
    s.m_pNullRenderer.reset();
    s.m_pMediaEvent.reset();
    if (s.m_pVideoWindow) {
        s.m_pVideoWindow->put_Owner(nullptr);
        s.m_pVideoWindow->put_Visible(OAFALSE);
        s.m_pVideoWindow.reset();
    }
    RemoveDownstream(s.m_pVideoCap.get());
    RemoveDownstream(s.m_pAudioCap.get());
    s.m_bPreviewBuilt = 0;
}

// Depth first, so the filters farthest downstream leave the graph first.
void CAMCap::RemoveDownstream(IBaseFilter* filter) {
    if (!filter || !m_state.m_pGraph)
        return;
    ComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.put())) || !pins)
        return;
    pins->Reset();
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.put(), nullptr) == S_OK && pin) {
        ComPtr<IPin> to;
        if (pin->ConnectedTo(to.put()) != S_OK || !to)
            continue;
        PIN_INFO info{};
        if (to->QueryPinInfo(&info) != S_OK)
            continue;
        ComPtr<IBaseFilter> downstream = ComPtr<IBaseFilter>::adopt(info.pFilter);
        if (info.dir != PINDIR_INPUT)
            continue;
        RemoveDownstream(downstream.get());
        m_state.m_pGraph->Disconnect(to.get());
        m_state.m_pGraph->Disconnect(pin.get());
        m_state.m_pGraph->RemoveFilter(downstream.get());
    }
}

void CAMCap::PreviewIfWanted() {
    if (!m_state.m_bWantPreview)
        return;
    BuildPreview();
    RunPreview();
}
