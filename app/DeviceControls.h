#pragma once
// The magnifier's controls in the main window: its state read at each connection and followed
// while it is attached, the Magnification, Color image and Rotate buttons, and what they say.

#include "device/DeviceStatus.h"
#include "device/StatusProtocol.h"

#include <QCoreApplication>

#include <functional>

class CAMCap;
class CReadingDlg;
class CommandToolbar;
class QWidget;

class DeviceControls {
    Q_DECLARE_TR_FUNCTIONS(DeviceControls)
public:
    // What the window lends: its overlay (null until it exists) and the way it places it.
    struct Overlay {
        std::function<CReadingDlg*()> get;
        std::function<void()> place;
    };

    // Device changes are reported to `window` as PropertyChangedEvents (see OnPropertyChanged).
    DeviceControls(QWidget& window, CAMCap& cap, Overlay overlay);

    // The strip, once the window has made it; the buttons stay disabled until a status read.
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
    void OnColorImage();
    void OnRotateImage();
    // The key of a disabled button was pressed: says why nothing happens.
    void Refused(int commandId);
    // Where the device reports its own changes, has it report them to the window.
    void FollowDevice();
    // A new zoom step from the device (the poll, or the device's own report of a change).
    void FollowDeviceRatio();
    // The device reported a new reading line or mask.
    void FollowDeviceReadingAids();
    // The device reported a change of this property.
    void OnPropertyChanged(const GUID& set, LONG property);

private:
    void SayMagnification();

    QWidget& m_window;
    Overlay m_overlay;
    CommandToolbar* m_toolBar = nullptr;
    device::DeviceStatus m_status;
    device::StatusProtocol m_protocol;
};
