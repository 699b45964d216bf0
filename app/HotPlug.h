#pragma once
// Follows the magnifier coming and going: the device watch, the presence test, the arrival and
// removal paths, and the watch on a picture that stops while the magnifier stays attached.

#include <QObject>

#include <functional>
#include <memory>

class CAMCap;
class PictureArea;
class PictureNotice;
class PictureWatch;
class PictureWatchClock;
class QRect;
class QWidget;

namespace platform::devices {
class DeviceWatch;
}

class HotPlug : public QObject {
    Q_OBJECT
public:
    enum class DeviceChange { Arrival, RemoveComplete };

    // The window's own steps on the way in and out.
    struct Steps {
        std::function<void()> initializeEngine; // on the window's device lists
        std::function<void()> fitLayout;
        std::function<void()> readDeviceStatus; // onto the toolbar's pictures and the overlay
        std::function<void()> clearOverPicture; // the reading aids hidden, a frozen frame let go
        std::function<void()> followDevice; // the device's own changes (zoom, aids) show at once
    };

    // The no-picture notice goes over the window's picture area. The picture watch goes by
    // `clock` (it must outlive this), by the steady clock without one.
    HotPlug(QWidget& window, CAMCap& cap, PictureArea& picture, Steps steps,
            PictureWatchClock* clock = nullptr);
    ~HotPlug() override;

    // Whether any magnifier model is attached.
    static bool MagnifierPresent();

    // Watch for arrival and removal of capture interfaces; true when the platform gave a
    // registration. A new registration replaces the old one.
    bool RegisterDeviceChange();
    void UnregisterDeviceChange();
    // The magnifier came or went: rebuild the live picture, or show the lost-connection one.
    void OnDeviceChange(DeviceChange change);
    // The connected state: flag, picture area, following the device's own zoom changes.
    void SetConnected(bool connected);
    // The engine posted a graph event.
    void MediaEventArrived();
    // A live picture is on the screen, not a stall under the no-picture notice.
    bool HasLivePicture() const;
    void PlaceIn(const QRect& pictureArea);

private:
    // The removal path: overlay hidden, poll idle, graph gone, profile saved, lost picture.
    void ShowConnectionLost();
    // The device the engine streams from is no longer attached.
    bool StreamingDeviceGone() const;
    void WatchPicture(); // the preview was asked to run: from now on frames are expected
    // No picture comes although the magnifier is attached: start the preview again (its
    // failures already shown once, so quietly).
    void RestartPreview();

    QWidget& m_window;
    CAMCap& m_cap;
    PictureArea& m_picture;
    Steps m_steps;
    PictureNotice* m_noPicture = nullptr; // over the whole picture area while none comes
    PictureWatch* m_watch = nullptr;
    std::unique_ptr<platform::devices::DeviceWatch> m_hDevNotify; // the one current registration
};
