#pragma once
// The bus in place before the program chooses one: nothing present, no events.

#include "platform/devices/DeviceBus.h"

namespace platform::devices {

class EmptyDeviceBus : public DeviceBus {
    Q_OBJECT
public:
    using DeviceBus::DeviceBus;
    std::vector<CaptureDevice> devices() const override { return {}; }
    std::unique_ptr<DeviceWatch> watch() override { return nullptr; }
};

} // namespace platform::devices
