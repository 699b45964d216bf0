#pragma once
// The device bus of the simulator: named simulated cameras that are plugged and unplugged
// by the program or its control channel, each with its own state for the program's life.

#include "platform/devices/DeviceBus.h"
#include "platform/sim/SimDeviceState.h"
#include "res/MagnifierModel.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::devices {

class SimulatedDeviceBus : public DeviceBus {
    Q_OBJECT
public:
    // The magnifiers are of the model the row describes: its identity, zoom table and modes.
    explicit SimulatedDeviceBus(const model::MagnifierModel& magnifier = model::kMagnifier,
                                QObject* parent = nullptr);
    ~SimulatedDeviceBus() override;

    // "magnifier", "magnifier2", "webcam", "maker-other"; all start unplugged.
    static std::vector<std::string> names();

    // False for an unknown name. Plugging a plugged device (or unplugging an unplugged one)
    // changes nothing and tells no watch. Callable from any thread.
    bool plug(const std::string& name);
    bool unplug(const std::string& name);
    // Null for an unknown name.
    sim::SimDeviceState* state(const std::string& name) const;

    std::vector<CaptureDevice> devices() const override;
    std::unique_ptr<DeviceWatch> watch() override;

private:
    struct Device;
    struct Watches;

    Device* device(const std::string& name) const;
    void tellWatches(const Device& device, bool arrived);

    std::vector<std::unique_ptr<Device>> m_devices;
    std::shared_ptr<Watches> m_watches; // shared with each watch's detach
    mutable std::mutex m_mutex;
    std::vector<const Device*> m_plugged; // in plug order
};

} // namespace platform::devices
