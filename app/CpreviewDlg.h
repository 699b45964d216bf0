#pragma once
// The viewer's main window: toolbar strip, picture area, window states and close question,
// and the magnifier's state mirrored on the toolbar and the reading-aid overlay.

#include "app/WindowPlacement.h"
#include "capture/CAMCap.h"
#include "device/DeviceStatus.h"
#include "device/StatusProtocol.h"
#include "platform/devices/DeviceWatch.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <memory>

class CReadingDlg;
class CommandToolbar;
class FrozenPicture;
class PictureNotice;
class PictureWatch;
class QComboBox;
class QGroupBox;
class QLabel;
class PictureArea;

class CpreviewDlg : public QDialog {
    Q_OBJECT
public:
    // The modal result when the user confirms the close question.
    static constexpr int kExitResult = 2;

    explicit CpreviewDlg(QWidget* parent = nullptr);
    ~CpreviewDlg() override;

    bool IsMax() const { return m_IsMax; }
    const device::DeviceStatus& Status() const { return m_status; }

public slots:
    void ShowAbout();
    // A later start asked for this window: show it normal, in front and focused.
    void BringToFront();
    void reject() override;
    // F11 and a double-click on the picture: full screen, or back to how it was before.
    void ToggleFullScreen();
    // Space: holds the live picture still, or lets it go on again.
    void ToggleFreeze();
    // Ctrl+S: the picture on the screen as a PNG in the user's Pictures folder.
    void SaveSnapshot();
    // Ends the modal run as a confirmed close does, without asking (a logout, a SIGTERM):
    // open boxes and menus are closed first.
    void EndWithoutQuestion();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateControls();
    void CreateShortcuts();
    void OnInitDialog();
    void FitLayout();
    void LayoutChildren();
    bool ConfirmExit();
    // Full screen is kept in the profile: the next start comes back to it.
    void RememberFullScreen(bool on);

    enum class DeviceChange { Arrival, RemoveComplete };

    // Watch for arrival and removal of capture interfaces; true when the platform gave a
    // registration. A new registration replaces the old one.
    bool RegisterDeviceChange();
    void UnregisterDeviceChange();
    // Whether a present capture interface's identity holds both ids.
    bool IsDevicePresent(const char* vendor, const char* product);
    bool IsMagnifierPresent();
    // The magnifier came or went: rebuild the live picture, or show the lost-connection one.
    void OnDeviceChange(DeviceChange change);
    // The removal path: overlay hidden, poll idle, graph gone, profile saved, lost picture.
    void ShowConnectionLost();
    // The device the engine streams from is no longer attached.
    bool StreamingDeviceGone() const;
    // The connected state: flag, picture area, following the device's own zoom changes.
    void SetConnected(bool connected);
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

    // Overlay: create it hidden over the picture area.
    void CreateReadingOverlay();
    // Overlay: hide it (the device went away).
    void HideReadingOverlay();
    // Overlay: keep it over the picture area, below the strip.
    void PlaceReadingOverlay();

    // Toolbar: the buttons in the strip, and what their commands and arrow do.
    void CreateToolbar();
    void SetToolbarImage(int slot, int pictureId);
    // Shows the pictures of the current device state, or locks the device's buttons.
    void UpdateToolbarImages();
    void OnCommand(int commandId);
    void OnMagnification();
    void OnColorImage();
    void OnRotateImage();
    void OnAbout();
    void OnManual();
    void OnToolbarDropDown(int commandId);

    // Device status: read the device's state into the status fields and the overlay.
    void ReadDeviceStatus();
    // Device status: the magnification poll of timer 1.
    void PollRatio(int timerId);
    // A new zoom step from the device (the poll, or the device's own report of a change).
    void FollowDeviceRatio();
    // The device reported a new reading line or mask.
    void FollowDeviceReadingAids();

    // What the picture area shows, as on the screen, without the viewer's own notices.
    QImage PictureOnScreen();
    bool HasLivePicture() const;
    void ReleaseFreeze();
    // No picture comes although the magnifier is attached: say so, and start the preview
    // again now and then (its failures already shown once, so quietly).
    void RestartPreview();
    void WatchPicture(); // the preview was asked to run: from now on frames are expected

    PictureArea* m_picture = nullptr;  // control 1003
    FrozenPicture* m_frozen = nullptr; // over the picture area while frozen
    PictureNotice* m_frozenMark = nullptr;
    PictureNotice* m_notice = nullptr;    // short messages over the picture
    PictureNotice* m_noPicture = nullptr; // over the whole picture area while none comes
    PictureWatch* m_watch = nullptr;
    QGroupBox* m_deviceGroup = nullptr; // control 1001, hidden
    QComboBox* m_videoList = nullptr;   // control 1000, hidden
    QComboBox* m_audioList = nullptr;   // control 1002, hidden
    CommandToolbar* m_toolBar = nullptr;
    int m_lastClientWidth = 0;
    int m_lastClientHeight = 0;
    QWidget* m_hMainWnd = nullptr;
    QWidget* m_hPictureWnd = nullptr;
    bool m_IsMax = false;
    QRect m_normalGeometry;         // of the window before it went full screen
    bool m_savedFullScreen = false; // what the profile says, so that only changes are written
    ProfileSaver m_viewerSaver{CaptureProfile::kViewerSection, "tavelin.window"};
    device::DeviceStatus m_status;
    CReadingDlg* m_pReadingDlg = nullptr; // a child: lives as long as this window
    int m_timerId = 0;
    CAMCap m_cap;
    device::StatusProtocol m_protocol{m_cap, [this] { return IsMagnifierPresent(); }};
    std::unique_ptr<platform::DeviceWatch> m_hDevNotify; // the one current registration
    WindowPlacement m_placement{*this};
    bool m_exiting = false;
    bool m_asking = false;
};
