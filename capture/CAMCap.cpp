// The capture engine's failure reports and its capture filters, made and released.

#include "capture/CAMCap.h"

#include "capture/CaptureFormat.h"
#include "capture/EngineErrors.h"
#include "capture/MonikerText.h"
#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"

#include <QLoggingCategory>

#include <cstdarg>
#include <string>

// What the engine does on the user's behalf (QT_LOGGING_RULES="tavelin.capture.debug=true").
Q_LOGGING_CATEGORY(lcCapture, "tavelin.capture", QtInfoMsg)

namespace {

constexpr int kVideoNameChars = 119;
constexpr int kAudioNameChars = 255;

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
    // of tr for them).
    const QString text = engineErrorText(&CAMCap::tr, format, args);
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
    if (s.m_pVideoConfig) {
        const std::optional<GUID> major = requestPictureSize(s.m_pVideoConfig.get());
        if (major && *major != MEDIATYPE_Video) {
            s.m_bAudioUsable = 0;
            s.m_bCaptureAudio = 0;
        }
    }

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
