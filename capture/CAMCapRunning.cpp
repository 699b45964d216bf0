// The capture engine's running preview: run and halt, a start that fails late, and what the
// graph reports while it runs.

#include "capture/CAMCap.h"

#include "platform/media/MediaInterfaces.h"

#include <QWidget>

bool CAMCap::RunPreview() {
    CaptureState& s = m_state;
    if (s.m_bPreviewing)
        return true;
    if (!s.m_bPreviewBuilt || !s.m_pGraph)
        return false;
    ComPtr<IMediaControl> control;
    HRESULT hr = s.m_pGraph.as(control);
    if (SUCCEEDED(hr)) {
        watchRunFailure(true);
        hr = control->Run();
        if (FAILED(hr))
            control->Stop();
    }
    if (FAILED(hr)) {
        ReportError("Error %x: Cannot run preview graph", static_cast<unsigned>(hr));
        return false;
    }
    s.m_bPreviewing = 1;
    return true;
}

void CAMCap::watchRunFailure(bool on) {
    ComPtr<IRunFailureNotify> notify;
    if (!m_state.m_pGraph || FAILED(m_state.m_pGraph.as(notify)))
        return;
    if (on)
        notify->SetRunFailureCallback([this](HRESULT hr) { RunFailedLate(hr); });
    else
        notify->SetRunFailureCallback({});
}

// As a Run that failed at once: the graph stopped itself, the preview is not running.
void CAMCap::RunFailedLate(HRESULT hr) {
    m_state.m_bPreviewing = 0;
    ReportError("Error %x: Cannot run preview graph", static_cast<unsigned>(hr));
}

bool CAMCap::HaltPreview() {
    CaptureState& s = m_state;
    if (!s.m_bPreviewing)
        return false;
    ComPtr<IMediaControl> control;
    HRESULT hr = s.m_pGraph.as(control);
    if (SUCCEEDED(hr))
        hr = control->Stop();
    if (FAILED(hr)) {
        ReportError("Error %x: Cannot stop preview graph", static_cast<unsigned>(hr));
        return false;
    }
    s.m_bPreviewing = 0;
    if (m_hAppWnd)
        m_hAppWnd->update();
    return true;
}

bool CAMCap::StreamFailed() {
    if (!m_state.m_pMediaEvent)
        return false;
    bool failed = false;
    LONG code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    while (m_state.m_pMediaEvent->GetEvent(&code, &param1, &param2, 0) == S_OK) {
        failed = failed || code == EC_ERRORABORT || code == EC_DEVICE_LOST;
        m_state.m_pMediaEvent->FreeEventParams(code, param1, param2);
    }
    return failed;
}

std::optional<int> CAMCap::FramesDrawn() const {
    ComPtr<IQualProp> quality;
    int frames = 0;
    if (!m_state.m_pVideoWindow || FAILED(m_state.m_pVideoWindow.as(quality)) ||
        FAILED(quality->get_FramesDrawn(&frames)))
        return std::nullopt;
    return frames;
}
