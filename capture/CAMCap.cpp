#include "capture/CAMCap.h"

#include "capture/CSampleGrabberCB.h"
#include "capture/MonikerText.h"
#include "graph/mtype.h"
#include "platform/com/ClassRegistry.h"
#include "platform/media/MediaGuids.h"
#include "platform/media/RunFailureNotify.h"
#include "res/StripGeometry.h"

#include <QLoggingCategory>
#include <QWidget>

#include <cstdarg>
#include <cstdlib>
#include <string>

// What the engine does on the user's behalf (QT_LOGGING_RULES="tavelin.capture.debug=true").
Q_LOGGING_CATEGORY(lcCapture, "tavelin.capture", QtInfoMsg)

namespace {

constexpr int kVideoNameChars = 119;
constexpr int kAudioNameChars = 255;
constexpr int kErrorTextChars = 2046;

bool isVideoInfo(const AM_MEDIA_TYPE* mt) {
    return mt->formattype == FORMAT_VideoInfo && mt->pbFormat &&
           mt->cbFormat >= sizeof(VIDEOINFOHEADER);
}

// The conversions of a printf format in order ("%x" gives "x"), to check a translation.
std::string conversionsOf(const char* format) {
    std::string out;
    for (const char* c = format; *c != '\0'; ++c) {
        if (*c == '%' && c[1] != '\0')
            out += *++c;
    }
    return out;
}

bool previewAnswered(HRESULT hr) {
    return hr == S_OK || hr == VFW_S_NOPREVIEWPIN;
}

} // namespace

CAMCap::CAMCap()
    : m_errorSink([this](QWidget* owner, const QString& text) {
          m_errorBoxes.Show(owner, text, m_state.m_pCurVideo != nullptr);
      }),
      m_builderFactory([] { return std::make_shared<ISampleCaptureGraphBuilder>(); }) {}

CAMCap::~CAMCap() {
    SaveSettings();
    m_pGrabber.reset();
}

void CAMCap::ReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The translation tools take each format as a text of this class (ReportError is an alias
    // of tr for them). A translation with other conversions would read the wrong arguments.
    QByteArray translated = tr(format).toUtf8();
    if (conversionsOf(translated.constData()) != conversionsOf(format))
        translated = format;
    const QString text = QString::vasprintf(translated.constData(), args).left(kErrorTextChars);
    va_end(args);
    if (m_errorsQuiet) {
        qCDebug(lcCapture, "not shown while retrying: %s", qUtf8Printable(text));
        return;
    }
    if (m_errorSink)
        m_errorSink(m_hAppWnd, text);
}

bool CAMCap::EnsureBuilder() {
    if (m_state.m_pBuilder)
        return true;
    m_state.m_pBuilder = m_builderFactory();
    return m_state.m_pBuilder != nullptr;
}

bool CAMCap::EnsureGraph() {
    if (m_state.m_pGraph)
        return true;
    return CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                            m_state.m_pGraph.putVoid()) == S_OK;
}

bool CAMCap::failCreate() {
    ReleaseCaptureFilters();
    return false;
}

bool CAMCap::CreateCaptureFilters() {
    CaptureState& s = m_state;
    if (!EnsureBuilder()) {
        ReportError("Cannot instantiate graph builder");
        return false;
    }
    s.m_pVideoCap.reset();
    if (s.m_pCurVideo) {
        s.m_szVideoName.clear();
        if (auto name = friendlyNameOf(s.m_pCurVideo.get()))
            s.m_szVideoName = name->substr(0, kVideoNameChars);
        s.m_pCurVideo->BindToObject(nullptr, nullptr, IID_IBaseFilter, s.m_pVideoCap.putVoid());
    }
    if (!s.m_pVideoCap)
        return failCreate();
    if (!EnsureGraph()) {
        ReportError("Cannot instantiate filtergraph");
        return failCreate();
    }
    if (s.m_pBuilder->SetFiltergraph(s.m_pGraph.get()) != S_OK) {
        ReportError("Cannot give graph to builder");
        return failCreate();
    }
    HRESULT hr = s.m_pGraph->AddFilter(s.m_pVideoCap.get(), s.m_szVideoName.c_str());
    if (hr != S_OK) {
        ReportError("Error %x: Cannot add vidcap to filtergraph", static_cast<unsigned>(hr));
        return failCreate();
    }
    hr = s.m_pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved,
                                     s.m_pVideoCap.get(), IID_IAMStreamConfig,
                                     s.m_pVideoConfig.putVoid());
    if (hr != S_OK) {
        hr = s.m_pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                         s.m_pVideoCap.get(), IID_IAMStreamConfig,
                                         s.m_pVideoConfig.putVoid());
        if (hr != S_OK)
            ReportError("Error %x: Cannot find VCapture:IAMStreamConfig",
                        static_cast<unsigned>(hr));
    }

    s.m_bAudioUsable = 1;
    if (s.m_pVideoConfig)
        requestFormat(s.m_pVideoConfig.get());

    if (s.m_bAudioUsable) {
        if (s.m_pCurAudio)
            s.m_pCurAudio->BindToObject(nullptr, nullptr, IID_IBaseFilter, s.m_pAudioCap.putVoid());
        if (!s.m_pAudioCap) {
            s.m_bCaptureAudio = 0;
        } else {
            const std::wstring name =
                friendlyNameOf(s.m_pCurAudio.get()).value_or(L"").substr(0, kAudioNameChars);
            hr = s.m_pGraph->AddFilter(s.m_pAudioCap.get(), name.c_str());
            if (hr != S_OK) {
                ReportError("Error %x: Cannot add audio capture filter to filtergraph",
                            static_cast<unsigned>(hr));
                return failCreate();
            }
            hr = s.m_pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio,
                                             s.m_pAudioCap.get(), IID_IAMStreamConfig,
                                             s.m_pAudioConfig.putVoid());
            if (hr != S_OK)
                ReportError("Cannot find ACapture:IAMStreamConfig");
        }
    }

    ComPtr<IPin> pin;
    hr = s.m_pBuilder->FindPin(s.m_pVideoCap.get(), PINDIR_OUTPUT, &PIN_CATEGORY_VBI, nullptr, 0, 0,
                               pin.put());
    if (hr != S_OK)
        hr = s.m_pBuilder->FindPin(s.m_pVideoCap.get(), PINDIR_OUTPUT, &PIN_CATEGORY_CC, nullptr, 0,
                                   0, pin.put());
    if (hr != S_OK || !pin)
        s.m_bCaptureCC = 0;
    return true;
}

// Asks for a 1280 by 720 picture, keeping the previous size when the device refuses it.
void CAMCap::requestFormat(IAMStreamConfig* config) {
    AM_MEDIA_TYPE* mt = nullptr;
    if (config->GetFormat(&mt) != S_OK || !mt)
        return;
    if (isVideoInfo(mt)) {
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat);
        const LONG oldWidth = vih->bmiHeader.biWidth;
        const LONG oldHeight = vih->bmiHeader.biHeight;
        vih->bmiHeader.biWidth = 1280;
        // Keep the row order (a negative height is top-down); a height of 0 has no sign.
        vih->bmiHeader.biHeight = oldHeight < 0 ? -720 : 720;
        if (FAILED(config->SetFormat(mt))) {
            vih->bmiHeader.biWidth = oldWidth;
            vih->bmiHeader.biHeight = oldHeight;
            config->SetFormat(mt);
        }
    }
    if (mt->majortype != MEDIATYPE_Video) {
        m_state.m_bAudioUsable = 0;
        m_state.m_bCaptureAudio = 0;
    }
    DeleteMediaType(mt);
}

void CAMCap::ReleaseCaptureFilters() {
    CaptureState& s = m_state;
    watchRunFailure(false);
    s.m_pGraph.reset();
    s.m_pBuilder.reset();
    s.m_pVideoCap.reset();
    s.m_pAudioCap.reset();
    s.m_pAudioConfig.reset();
    s.m_pVideoConfig.reset();
    m_pGrabber.reset();
}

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
        AM_MEDIA_TYPE* mt = nullptr;
        if (s.m_pVideoConfig->GetFormat(&mt) == S_OK && mt) {
            if (isVideoInfo(mt)) {
                auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat);
                vih->AvgTimePerFrame = static_cast<REFERENCE_TIME>(10000000.0 / s.m_dFrameRate);
                hr = s.m_pVideoConfig->SetFormat(mt);
                if (hr != S_OK)
                    ReportError("%x: Cannot set frame rate for preview", static_cast<unsigned>(hr));
            }
            DeleteMediaType(mt);
        }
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

std::optional<int> CAMCap::FramesDrawn() const {
    ComPtr<IQualProp> quality;
    int frames = 0;
    if (!m_state.m_pVideoWindow || FAILED(m_state.m_pVideoWindow.as(quality)) ||
        FAILED(quality->get_FramesDrawn(&frames)))
        return std::nullopt;
    return frames;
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

void CAMCap::PreviewIfWanted() {
    if (!m_state.m_bWantPreview)
        return;
    BuildPreview();
    RunPreview();
}
