#include "platform/devices/DeviceBus.h"

#include "platform/devices/EmptyDeviceBus.h"

#include <atomic>

namespace platform::devices {

namespace {

EmptyDeviceBus& emptyBus() {
    static EmptyDeviceBus bus;
    return bus;
}

std::atomic<DeviceBus*> g_bus{nullptr};

} // namespace

std::optional<CaptureDevice> DeviceBus::find(const std::string& identity) const {
    for (auto& device : devices()) {
        if (device.identity == identity)
            return device;
    }
    return std::nullopt;
}

DeviceBus& deviceBus() {
    DeviceBus* bus = g_bus.load();
    return bus ? *bus : emptyBus();
}

void setDeviceBus(DeviceBus* bus) {
    g_bus.store(bus);
}

} // namespace platform::devices
