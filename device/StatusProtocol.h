#pragma once
// The magnifier's state over its camera properties: the status read, the three commands and
// the magnification read of the poll. Each call takes the interface it needs from the
// engine's current video capture filter and releases it before it returns.

#include "device/DeviceStatus.h"
#include "device/MagnifierModel.h"
#include "platform/com/ComPtr.h"

#include <QLoggingCategory>

#include <functional>
#include <optional>

// What the protocol does, for support (QT_LOGGING_RULES="tavelin.device.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcDeviceStatus)

class CAMCap;
class QWidget;

namespace device {

class StatusProtocol {
public:
    // What the overlay is to show after a status read.
    struct ReadingAids {
        float mask;
        float line;
    };

    // devicePresent: the presence test that guards the status read and two commands.
    StatusProtocol(CAMCap& cap, std::function<bool()> devicePresent)
        : m_cap(cap), m_devicePresent(std::move(devicePresent)) {}

    // Reads the device's state into status in the fixed order; the values the overlay is to
    // take and be shown with, or nothing when it stays as it is.
    std::optional<ReadingAids> ReadDeviceStatus(DeviceStatus& status);
    // Only while the preview runs.
    void SendRatio(int step);
    void SendColor(int mode);
    // Stops the preview, writes, waits 100 ms and starts the preview again.
    void SendHand(int hand);
    // The step bits of the zoom, or nothing when it cannot be read.
    std::optional<int> ReadRatio();
    // The model of the engine's current video device; the first one of the table while there
    // is none (or it is no model the table knows).
    const MagnifierModel& Model() const;
    // Has the current filter post a PropertyChangedEvent for the zoom to window whenever the
    // device changes it on its own; false when the device cannot report that.
    bool FollowRatio(QWidget* window);

private:
    template <class Interface> ComPtr<Interface> Current();

    CAMCap& m_cap;
    std::function<bool()> m_devicePresent;
};

} // namespace device
