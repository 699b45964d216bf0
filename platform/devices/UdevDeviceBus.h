#pragma once
// The device bus of real hardware: libudev enumeration of capture nodes and a udev monitor.

#include "platform/devices/DeviceBus.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::devices {

class UdevDeviceBus : public DeviceBus {
    Q_OBJECT
public:
    using DeviceBus::DeviceBus;

    std::vector<CaptureDevice> devices() const override;
    Listing list() const override;
    std::unique_ptr<DeviceWatch> watch() override;

    // Present capture interfaces with their udev syspaths, in bus order; empty when udev
    // cannot be read.
    static std::vector<std::pair<std::string, CaptureDevice>> enumerate(ListingEnd* end = nullptr);
};

} // namespace platform::devices
