#pragma once
// The viewer's main window: toolbar strip, picture area, window states and close question.

#include "capture/CAMCap.h"
#include "platform/devices/DeviceWatch.h"

#include <QDialog>
#include <QSize>
#include <cstdio>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class PictureArea;
class ToolbarStrip;

class CpreviewDlg : public QDialog {
    Q_OBJECT
public:
    // The modal result when the user confirms the close question.
    static constexpr int kExitResult = 2;

    explicit CpreviewDlg(QWidget* parent = nullptr);
    ~CpreviewDlg() override;

    bool IsMax() const { return m_IsMax; }
    // Where the window-state trace lines go; standard output unless a test redirects them.
    void SetTraceOutput(std::FILE* out) { m_trace = out; }

public slots:
    void ShowAbout();
    // A later start asked for this window: show it normal, in front and focused.
    void BringToFront();
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    void FitLayout();
    void CentreOnScreen();
    void LayoutChildren();
    bool ConfirmExit();
    void Trace(const char* format, int value);

    enum class DeviceChange { Arrival, RemoveComplete };

    // Watch for arrival and removal of capture interfaces; true when the platform gave a
    // registration. A new registration replaces the old one.
    bool RegisterDeviceChange();
    void UnregisterDeviceChange();
    // Whether a present capture interface's identity holds both ids.
    bool IsDevicePresent(const char* vendor, const char* product);
    // The magnifier came or went: rebuild the live picture, or show the lost-connection one.
    void OnDeviceChange(DeviceChange change);
    // Initialize the engine with the windows and lists, then select the listed devices.
    void InitializeEngine();
    // Capture engine: build and run the preview graph when preview is wanted.
    void PreviewIfWanted();
    // Capture engine: fit the video window to the picture area.
    void FitVideoWindow();
    // Capture engine: the hidden video list's selection changed.
    void SelectListedVideo(int index);
    // Capture engine: the hidden audio list's selection changed.
    void SelectListedAudio(int index);
    // Overlay: create the reading-aid overlay over the picture area.
    void CreateReadingOverlay();
    // Overlay: hide it (the device went away).
    void HideReadingOverlay();
    // Overlay: keep the overlay over the picture area.
    void PlaceReadingOverlay();
    // Toolbar: create the toolbar in the strip.
    void CreateToolbar();
    // Toolbar: show the pictures of the current device state.
    void UpdateToolbarImages();
    // Device status: read the device's state into the status fields.
    void ReadDeviceStatus();
    // Device status: the magnification poll of timer 1.
    void PollRatio(int timerId);

    PictureArea* m_picture = nullptr;   // control 1003
    QGroupBox* m_deviceGroup = nullptr; // control 1001, hidden
    QComboBox* m_videoList = nullptr;   // control 1000, hidden
    QComboBox* m_audioList = nullptr;   // control 1002, hidden
    ToolbarStrip* m_toolbarStrip = nullptr;
    int m_lastClientWidth = 0;
    int m_lastClientHeight = 0;
    QWidget* m_hMainWnd = nullptr;
    QWidget* m_hPictureWnd = nullptr;
    bool m_IsMax = false;
    int m_nRatio = 4;
    int m_nHand = 0;
    int m_nColor = 0;
    bool m_bLocked = false;
    int m_nMask = 0;
    int m_nLine = 0;
    int m_timerId = 0;
    CAMCap m_cap;
    std::unique_ptr<platform::DeviceWatch> m_hDevNotify; // the one current registration
    bool m_centreWhenFramed = false; // centre again once the window manager adds its frame
    bool m_exiting = false;
    bool m_asking = false;
    std::FILE* m_trace = stdout;
};
