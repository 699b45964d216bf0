#pragma once
// The magnifier's state over its camera properties: the status read, the three commands and
// the magnification read of the poll. Each call takes the interface it needs from the
// engine's current video capture filter and releases it before it returns.

#include "device/DeviceStatus.h"
#include "device/MagnifierModel.h"
#include "platform/com/ComPtr.h"
#include "platform/media/MediaInterfaces.h"

#include <QLoggingCategory>
#include <QTimer>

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

    // What became of a write. A write the device refused (an error, or a value read back that
    // is not the one written, as the driver clamps) comes with the value the device holds,
    // where it could be read.
    struct Written {
        enum class Outcome { NotSent, Taken, Refused };
        Outcome outcome = Outcome::NotSent;
        std::optional<int> now;
        bool refused() const { return outcome == Outcome::Refused; }
    };

    // What the device holds of the state that it can change itself; nothing where unread.
    struct Followed {
        std::optional<int> ratio;
        std::optional<int> color;
        std::optional<int> hand;
    };

    // devicePresent: the presence test that guards the status read and two commands.
    StatusProtocol(CAMCap& cap, std::function<bool()> devicePresent);

    // Reads the device's state into status in the fixed order, after setting status back to
    // its initial values: nothing of an earlier connection (a locked model's flag, a range)
    // stays. The values the overlay is to take and be shown with, or nothing when it stays
    // as it is.
    std::optional<ReadingAids> ReadDeviceStatus(DeviceStatus& status);
    // Only while the preview runs.
    Written SendRatio(int step);
    Written SendColor(int mode);
    // Stops the preview and writes; the preview starts again 100 ms later, while the user
    // interface goes on.
    void SendHand(int hand);
    // The device went: a preview restart still due is not made.
    void CancelPendingRestart();
    bool RestartPending() const { return m_handSettle.isActive(); }
    // Zoom, and for a model the viewer controls colour mode and hand, as the device holds
    // them now.
    Followed ReadFollowed(bool locked);
    // Re-reads the reading line and mask into status after the device reported a change of
    // one; an unread one counts as "none". Nothing for a model the viewer does not control.
    std::optional<ReadingAids> ReadReadingAids(DeviceStatus& status);
    // The step bits of the zoom, or nothing when it cannot be read.
    std::optional<int> ReadRatio();
    // The model of the engine's current video device; the first one of the table while there
    // is none (or it is no model the table knows).
    const MagnifierModel& Model() const;
    // Has the current filter post a PropertyChangedEvent for the zoom, the colour mode and
    // the hand to window whenever the device changes one on its own; false when the device
    // cannot report that.
    bool FollowRatio(QWidget* window);
    // The same for the reading line and mask (hue and saturation).
    bool FollowReadingAids(QWidget* window);
    // Whether a reported change is one of the reading aids'.
    static bool IsReadingAid(const GUID& set, LONG property);

private:
    template <class Interface> ComPtr<Interface> Current();
    // Hue and saturation into status; what was not read stays "none" in the result.
    static ReadingAids ReadAids(IAMVideoProcAmp* procAmp, DeviceStatus& status);

    CAMCap& m_cap;
    std::function<bool()> m_devicePresent;
    QTimer m_handSettle; // from the hand's write to the preview's restart
};

} // namespace device
