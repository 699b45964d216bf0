#include "platform/devices/UdevDeviceBus.h"

#include "platform/devices/UdevCaptureNode.h"
#include "platform/devices/UdevDeviceWatch.h"
#include "platform/devices/UdevHandles.h"

namespace platform {

namespace {

using Entries = std::vector<std::pair<std::string, CaptureDevice>>;

void collect(udev* context, const char* subsystem, Entries& into) {
    UdevEnumeratePtr enumerate(udev_enumerate_new(context));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), subsystem) < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        const char* syspath = udev_list_entry_get_name(entry);
        UdevDevicePtr device(udev_device_new_from_syspath(context, syspath));
        if (!device)
            continue; // gone between the scan and now
        if (auto capture = captureDeviceFromUdev(device.get()))
            into.emplace_back(syspath, std::move(*capture));
    }
}

} // namespace

Entries UdevDeviceBus::enumerate() {
    // A fresh context per call: libudev contexts must not be shared between threads.
    UdevPtr context(udev_new());
    Entries entries;
    if (!context)
        return entries;
    collect(context.get(), "video4linux", entries);
    collect(context.get(), "sound", entries);
    return entries;
}

std::vector<CaptureDevice> UdevDeviceBus::devices() const {
    std::vector<CaptureDevice> out;
    for (auto& entry : enumerate())
        out.push_back(std::move(entry.second));
    return out;
}

std::unique_ptr<DeviceWatch> UdevDeviceBus::watch() {
    return UdevDeviceWatch::create();
}

} // namespace platform
