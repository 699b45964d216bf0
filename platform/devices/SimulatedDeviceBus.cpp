#include "platform/devices/SimulatedDeviceBus.h"

#include "platform/backends/SimCaptureBackend.h"
#include "platform/devices/CaptureIdentity.h"
#include "res/MagnifierModel.h"

#include <algorithm>

namespace platform::devices {

struct SimulatedDeviceBus::Device {
    explicit Device(const model::MagnifierModel& magnifier) : state(magnifier) {}
    std::string name;
    std::vector<CaptureDevice> interfaces; // video first
    sim::SimDeviceState state;
};

struct SimulatedDeviceBus::Watches {
    std::mutex mutex;
    std::vector<DeviceWatch*> live;
};

namespace {

struct Model {
    const char* name;
    const char* vendor; // null: the simulated magnifier's
    const char* product;
    const char* serial;
    const char* label;
    const char* microphone; // null when the device has no sound capture
    bool magnifier;         // of the simulated magnifier's model
};

// The magnifiers take their ids and label from the model simulated.
constexpr Model kModels[] = {
    {"magnifier", nullptr, nullptr, "SIM0001", nullptr, nullptr, true},
    {"magnifier2", nullptr, nullptr, "SIM0002", nullptr, nullptr, true},
    {"webcam", "046d", "0825", "SIM0003", "USB Webcam", "USB Webcam Microphone", false},
    // The maker's, but no magnifier.
    {"maker-other", nullptr, "4080", "SIM0004", "Document Camera", nullptr, false},
};

Model ofMagnifier(Model row, const model::MagnifierModel& magnifier) {
    if (!row.vendor)
        row.vendor = magnifier.vendorHex();
    if (row.magnifier) {
        row.product = magnifier.productHex();
        row.label = magnifier.name;
    }
    return row;
}

// Built by the same rules as a real device's identity, without a port path.
CaptureDevice simInterface(const Model& model, CaptureDevice::Kind kind, const char* label) {
    NodeFacts facts;
    facts.kind = kind;
    facts.usbVendor = model.vendor;
    facts.usbProduct = model.product;
    facts.properties["ID_SERIAL_SHORT"] = model.serial;
    facts.index.assign(1, '0'); // not = "0": GCC 12 at -O2 takes that for an overlapping copy
    CaptureDevice out;
    out.kind = kind;
    out.identity = captureIdentity(facts);
    out.label = label;
    return out;
}

} // namespace

SimulatedDeviceBus::SimulatedDeviceBus(const model::MagnifierModel& magnifier, QObject* parent)
    : DeviceBus(parent), m_watches(std::make_shared<Watches>()) {
    for (const Model& row : kModels) {
        const Model facts = ofMagnifier(row, magnifier);
        auto device = std::make_unique<Device>(row.magnifier ? magnifier : model::kMagnifier);
        device->name = facts.name;
        device->interfaces.push_back(simInterface(facts, CaptureDevice::Kind::Video, facts.label));
        if (facts.microphone)
            device->interfaces.push_back(
                simInterface(facts, CaptureDevice::Kind::Audio, facts.microphone));
        device->interfaces.front().makeBackend = [state = &device->state] {
            return std::make_unique<backends::SimCaptureBackend>(*state);
        };
        m_devices.push_back(std::move(device));
    }
}

SimulatedDeviceBus::~SimulatedDeviceBus() = default;

std::vector<std::string> SimulatedDeviceBus::names() {
    std::vector<std::string> out;
    for (const Model& model : kModels)
        out.emplace_back(model.name);
    return out;
}

SimulatedDeviceBus::Device* SimulatedDeviceBus::device(const std::string& name) const {
    for (auto& device : m_devices) {
        if (device->name == name)
            return device.get();
    }
    return nullptr;
}

sim::SimDeviceState* SimulatedDeviceBus::state(const std::string& name) const {
    Device* found = device(name);
    return found ? &found->state : nullptr;
}

bool SimulatedDeviceBus::plug(const std::string& name) {
    Device* found = device(name);
    if (!found)
        return false;
    std::lock_guard lock(m_mutex);
    if (std::find(m_plugged.begin(), m_plugged.end(), found) != m_plugged.end())
        return true;
    m_plugged.push_back(found);
    found->state.setPlugged(true);
    tellWatches(*found, true);
    return true;
}

bool SimulatedDeviceBus::unplug(const std::string& name) {
    Device* found = device(name);
    if (!found)
        return false;
    std::lock_guard lock(m_mutex);
    auto it = std::find(m_plugged.begin(), m_plugged.end(), found);
    if (it == m_plugged.end())
        return true;
    m_plugged.erase(it);
    found->state.setPlugged(false);
    tellWatches(*found, false);
    return true;
}

std::vector<CaptureDevice> SimulatedDeviceBus::devices() const {
    std::lock_guard lock(m_mutex);
    std::vector<CaptureDevice> out;
    for (auto kind : {CaptureDevice::Kind::Video, CaptureDevice::Kind::Audio}) {
        for (const Device* device : m_plugged) {
            for (const auto& interface : device->interfaces) {
                if (interface.kind == kind)
                    out.push_back(interface);
            }
        }
    }
    return out;
}

std::unique_ptr<DeviceWatch> SimulatedDeviceBus::watch() {
    auto watch = std::make_unique<DeviceWatch>();
    DeviceWatch* raw = watch.get();
    std::weak_ptr<Watches> registry = m_watches;
    watch->setDetach([registry, raw] {
        if (auto watches = registry.lock()) {
            std::lock_guard lock(watches->mutex);
            std::erase(watches->live, raw);
        }
    });
    std::lock_guard lock(m_watches->mutex);
    m_watches->live.push_back(raw);
    return watch;
}

void SimulatedDeviceBus::tellWatches(const Device& device, bool arrived) {
    std::lock_guard lock(m_watches->mutex);
    for (DeviceWatch* watch : m_watches->live) {
        for (const auto& interface : device.interfaces) {
            const QString identity = QString::fromStdString(interface.identity);
            arrived ? watch->postArrived(identity) : watch->postRemoved(identity);
        }
    }
}

} // namespace platform::devices
