#pragma once
// The viewer's main window: toolbar strip, picture area, window states and close question,
// and the magnifier's state mirrored on the toolbar and the reading-aid overlay. Hot-plug,
// freeze and snapshot, and the command bindings are parts of their own that it holds.

#include "app/CommandBindings.h"
#include "app/DeviceControls.h"
#include "app/HotPlug.h"
#include "app/WindowMemory.h"
#include "app/WindowPlacement.h"
#include "capture/CAMCap.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <memory>
#include <optional>

class CReadingDlg;
class CommandToolbar;
class FreezeAndSnapshot;
class ReadAloud;
class QComboBox;
class QGroupBox;
class QLabel;
class PictureArea;
class PictureWatchClock;

class CpreviewDlg : public QDialog {
    Q_OBJECT
public:
    // The modal result when the user confirms the close question.
    static constexpr int kExitResult = 2;

    // The watch on a picture that stops goes by `pictureClock` where one is given (tests; it
    // must outlive the window), by the steady clock otherwise.
    explicit CpreviewDlg(QWidget* parent = nullptr, PictureWatchClock* pictureClock = nullptr);
    ~CpreviewDlg() override;

    bool IsMax() const { return m_IsMax; }
    const device::DeviceStatus& Status() const { return m_device.Status(); }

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
    // At the end, before anything that may wait: the profile saved, the device released.
    void SaveAndRelease();
    // Every end of the modal run: the window's size and place are kept for the next start.
    void done(int result) override;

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
    void OnInitDialog();
    void FitLayout();
    void LayoutChildren();
    bool ConfirmExit();
    using DeviceChange = HotPlug::DeviceChange;

    // Hot-plug: watch for arrival and removal of capture interfaces; true when the platform
    // gave a registration. A new registration replaces the old one.
    bool RegisterDeviceChange();
    void UnregisterDeviceChange();
    // Whether a present capture interface's identity holds both ids.
    bool IsDevicePresent(const char* vendor, const char* product);
    // Hot-plug: the magnifier came or went.
    void OnDeviceChange(DeviceChange change);
    // What the window does itself when the magnifier comes and goes.
    HotPlug::Steps HotPlugSteps();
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
    // The device's controls are a part of their own: these forward to it.
    void SetToolbarImage(int slot, int pictureId) { m_device.SetToolbarImage(slot, pictureId); }
    void EnableDeviceButtons(bool connected) { m_device.EnableDeviceButtons(connected); }
    void UpdateToolbarImages() { m_device.UpdateToolbarImages(); }
    void OnMagnification() { m_device.OnMagnification(); }
    void OnColorImage() { m_device.OnColorImage(); }
    void OnRotateImage() { m_device.OnRotateImage(); }
    // What the window does itself for the strip's commands and keys.
    CommandBindings::Handlers CommandHandlers();
    // Command bindings: the Help button's message, the manual and the Help menu.
    void OnAbout();
    void OnManual();
    void OnToolbarDropDown(int commandId);

    // Device status: read the device's state into the status fields and the overlay.
    void ReadDeviceStatus() { m_device.ReadDeviceStatus(); }
    // Device status: the magnification poll of timer 1.
    void PollRatio(int timerId);

    PictureArea* m_picture = nullptr;   // control 1003
    QGroupBox* m_deviceGroup = nullptr; // control 1001, hidden
    QComboBox* m_videoList = nullptr;   // control 1000, hidden
    QComboBox* m_audioList = nullptr;   // control 1002, hidden
    CommandToolbar* m_toolBar = nullptr;
    int m_lastClientWidth = 0;
    int m_lastClientHeight = 0;
    QWidget* m_hMainWnd = nullptr;
    QWidget* m_hPictureWnd = nullptr;
    bool m_IsMax = false;
    CReadingDlg* m_pReadingDlg = nullptr; // a child: lives as long as this window
    int m_timerId = 0;
    CAMCap m_cap;
    DeviceControls m_device{
        *this,
        m_cap,
        {.get = [this] { return m_pReadingDlg; }, .place = [this] { PlaceReadingOverlay(); }}};
    // The parts below use the engine and the device's controls: they go first.
    std::unique_ptr<FreezeAndSnapshot> m_freeze;
    std::unique_ptr<ReadAloud> m_readAloud;
    PictureWatchClock* m_pictureClock = nullptr; // the caller's, or none
    std::unique_ptr<HotPlug> m_hotPlug;
    std::unique_ptr<CommandBindings> m_commands;
    WindowPlacement m_placement{*this};
    WindowMemory m_memory{*this, m_placement, m_IsMax, [this] { return m_cap.profilePath(); }};
    bool m_exiting = false;
    bool m_asking = false;
};
