#pragma once
// The capture engine: builds, runs, stops and takes apart the preview graph that shows the
// magnifier's live picture, keeps the capture settings, lists and chooses the devices, and
// reports every failure in a warning message box owned by the main window.

#include "capture/CaptureProfile.h"
#include "capture/CaptureState.h"
#include "capture/ErrorBoxes.h"
#include "capture/ProfileSaver.h"
#include "platform/media/MediaInterfaces.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QWidget;

// Graph events reach the main window as this event type (the window's message 0x401).
inline constexpr int WM_CAPTURE_EVENT = 0x401;

class CAMCap {
    Q_DECLARE_TR_FUNCTIONS(CAMCap) // the texts of ReportError
public:
    // Shows one failure text to the user; replaceable so tests can read the texts.
    using ErrorSink = std::function<void(QWidget* owner, const QString& text)>;
    using BuilderFactory = std::function<std::shared_ptr<ISampleCaptureGraphBuilder>()>;

    CAMCap();
    virtual ~CAMCap();
    CAMCap(const CAMCap&) = delete;
    CAMCap& operator=(const CAMCap&) = delete;

    bool Initialize(QWidget* appWnd, QWidget* videoHost, QComboBox* videoList,
                    QComboBox* audioList);
    bool CreateCaptureFilters();
    void ReleaseCaptureFilters();
    bool BuildPreview();
    bool RunPreview();
    bool HaltPreview();
    void DismantleGraph();
    void PreviewIfWanted();
    void FitVideoWindow();
    CaptureState GetCaptureState() const { return m_state; }
    bool SaveSettings();

    void ListDevices();
    void SelectDevicesByName(const std::wstring& videoName, const std::wstring& audioName);
    void SelectDevices(IMoniker* video, IMoniker* audio);
    void SelectListedDevice(int videoIndex, int audioIndex, bool isVideo);
    int GetVideoListIndex() const { return m_nVideoIndex; }
    int GetAudioListIndex() const { return m_nAudioIndex; }

    // Takes the current graph's queued events; true when one says its stream died.
    bool StreamFailed();
    // Closes the open warning boxes about the current device's graph (it went away).
    void CloseGraphErrors() { m_errorBoxes.CloseGraphBoxes(); }
    // Frames the preview's renderer has drawn so far; nothing when there is no renderer.
    std::optional<int> FramesDrawn() const;
    // While quiet, failures are logged instead of shown: for attempts made on the user's
    // behalf, after the first failure was shown.
    void SetErrorsQuiet(bool quiet) { m_errorsQuiet = quiet; }

    void setErrorSink(ErrorSink sink) { m_errorSink = std::move(sink); }
    void setBuilderFactory(BuilderFactory factory) { m_builderFactory = std::move(factory); }
    // The profile file; the user's own unless a test gives another.
    void setProfilePath(const QString& path) { m_profilePath = path; }
    // The profile this engine reads and writes; the viewer keeps its own settings there too.
    QString profilePath() const;

private:
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool EnsureBuilder();
    bool EnsureGraph();
    void AttachVideoWindow();
    void RemoveDownstream(IBaseFilter* filter);
    bool failCreate();
    // The graph answers Run once the stream starts; a start that fails before its first
    // frame comes back here, on the user-interface thread.
    void watchRunFailure(bool on);
    void RunFailedLate(HRESULT hr);

    ComPtr<ISampleGrabber> m_pGrabber;
    CaptureState m_state;
    QWidget* m_hVideoHost = nullptr;
    QWidget* m_hAppWnd = nullptr;
    QComboBox* m_hVideoList = nullptr;
    QComboBox* m_hAudioList = nullptr;
    int m_nVideoIndex = -1;
    int m_nAudioIndex = -1;

    ErrorBoxes m_errorBoxes;
    bool m_errorsQuiet = false;
    ErrorSink m_errorSink;
    BuilderFactory m_builderFactory;
    QString m_profilePath;
    ProfileSaver m_settingsSaver{CaptureProfile::kCaptureSection, "tavelin.settings"};
};
