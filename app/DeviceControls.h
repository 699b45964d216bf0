#pragma once
// The magnifier's controls in the main window: its state read at each connection and followed
// while it is attached, the Magnification, Color image and Rotate buttons, and what they say.

#include "device/DeviceStatus.h"
#include "device/StatusProtocol.h"

#include <QObject>

#include <functional>

class CAMCap;
class CReadingDlg;
class CommandToolbar;
class PictureNotice;
class QWidget;

class DeviceControls : public QObject {
    Q_OBJECT
public:
    // What the window lends: its overlay (null until it exists) and the way it places it.
    struct Overlay {
        std::function<CReadingDlg*()> get;
        std::function<void()> place;
    };

    // Device changes are reported to `window` as PropertyChangedEvents (see OnPropertyChanged).
    DeviceControls(QWidget& window, CAMCap& cap, Overlay overlay);

    // The strip, once the window has made it and the layers of its picture area; the buttons
    // stay disabled until a status read.
    void AttachToolbar(CommandToolbar& toolbar);

    const device::DeviceStatus& Status() const { return m_status; }

    // Read the device's state into the status fields and the overlay.
    void ReadDeviceStatus();
    // Shows the pictures of the current device state, or locks the device's buttons.
    void UpdateToolbarImages();
    void SetToolbarImage(int slot, int pictureId);
    // The device's buttons work only while a device that the viewer controls is attached.
    void EnableDeviceButtons(bool connected);
    void OnMagnification();
    // One step of the device's magnification up (1) or down (-1), without going round.
    void StepMagnification(int direction);
    void OnColorImage();
    void OnRotateImage();
    // The device went: the buttons go dark and a preview restart still due is not made.
    void Disconnected();
    // The key of a disabled button was pressed: says why nothing happens.
    void Refused(int commandId);
    // Where the device reports its own changes, has it report them to the window.
    void FollowDevice();
    // The zoom, the colour mode and the hand from the device (the poll, or the device's own
    // report of a change): each change is shown and said once.
    void FollowDeviceRatio();
    // The device reported a new reading line or mask.
    void FollowDeviceReadingAids();
    // The device reported a change of this property.
    void OnPropertyChanged(const GUID& set, LONG property);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The factor, as the Magnification button's name says it in the user's language.
    QString MagnificationName() const;
    // The step goes to the device; where it refuses, the button shows what the device holds.
    void SetRatio(int step);
    void ShowRatio();
    // Shown in large print over the picture, and said.
    void Tell(const QString& text);

    QWidget& m_window;
    PictureNotice* m_notice = nullptr; // the answers that would otherwise only be heard
    bool m_zoomEndSaid = false;        // the end of the steps was said; the zoom stayed there
    Overlay m_overlay;
    CommandToolbar* m_toolBar = nullptr;
    device::DeviceStatus m_status;
    device::StatusProtocol m_protocol;
};
