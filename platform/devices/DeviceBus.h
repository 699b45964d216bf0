#pragma once
// The one place that knows which capture interfaces are present; presence tests, hot-plug
// and the media layer's device enumerator all read it, so they never disagree.

#include "platform/devices/CaptureDevice.h"
#include "platform/devices/DeviceWatch.h"

#include <QObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::devices {

// How a listing ended, from best to worst: after the last interface, or early with what
// was collected so far.
enum class ListingEnd {
    Complete,          // every present interface was visited
    UnreadableDevice,  // an interface vanished while it was read; later ones were visited
    EnumerationFailed, // the set could not be walked to its end
    NoInterfaceSet,    // the platform gave no set of interfaces at all
};

struct Listing {
    std::vector<CaptureDevice> devices;
    ListingEnd end = ListingEnd::Complete;
};

class DeviceBus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeviceBus() override = default;

    // Present capture interfaces: video interfaces first, then sound, each in bus order.
    virtual std::vector<CaptureDevice> devices() const = 0;
    // The same, saying how the listing ended.
    virtual Listing list() const { return {devices(), ListingEnd::Complete}; }
    // Only a device present now; nothing is opened.
    std::optional<CaptureDevice> find(const std::string& identity) const;
    // Null when the platform gives no arrival/removal events.
    virtual std::unique_ptr<DeviceWatch> watch() = 0;
};

// The process-wide bus. Never null: until one is set (or after setDeviceBus(nullptr)) it is
// a bus that lists nothing. Not owning.
DeviceBus& deviceBus();
void setDeviceBus(DeviceBus* bus);

} // namespace platform::devices
