#include "platform/devices/UdevDeviceBus.h"

#include "platform/backends/V4l2CaptureBackend.h"
#include "platform/devices/UdevCaptureNode.h"
#include "platform/devices/UdevDeviceWatch.h"
#include "platform/devices/UdevHandles.h"

namespace platform::devices {

namespace {

using Entries = std::vector<std::pair<std::string, CaptureDevice>>;

// The worse of two endings, so one failed subsystem is not hidden by the other.
ListingEnd worse(ListingEnd a, ListingEnd b) {
    return a > b ? a : b;
}

ListingEnd collect(udev* context, const char* subsystem, Entries& into) {
    UdevEnumeratePtr enumerate(udev_enumerate_new(context));
    // Only devices udev has finished with: one still in its rules may not have the
    // permissions that let this user open it yet, and its own "add" event follows.
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), subsystem) < 0 ||
        udev_enumerate_add_match_is_initialized(enumerate.get()) < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return ListingEnd::EnumerationFailed;
    ListingEnd end = ListingEnd::Complete;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        const char* syspath = udev_list_entry_get_name(entry);
        UdevDevicePtr device(udev_device_new_from_syspath(context, syspath));
        if (!device) {
            end = ListingEnd::UnreadableDevice; // gone between the scan and now
            continue;
        }
        if (auto capture = captureDeviceFromUdev(device.get()))
            into.emplace_back(syspath, std::move(*capture));
    }
    return end;
}

} // namespace

Entries UdevDeviceBus::enumerate(ListingEnd* end) {
    // A fresh context per call: libudev contexts must not be shared between threads.
    UdevPtr context(udev_new());
    Entries entries;
    ListingEnd how = ListingEnd::NoInterfaceSet;
    if (context) {
        how = collect(context.get(), "video4linux", entries);
        how = worse(how, collect(context.get(), "sound", entries));
    }
    if (end)
        *end = how;
    return entries;
}

Listing UdevDeviceBus::list() const {
    Listing listing;
    for (auto& [syspath, device] : enumerate(&listing.end)) {
        if (device.kind == CaptureDevice::Kind::Video)
            device.makeBackend = [node = device.node] {
                return std::make_unique<backends::V4l2CaptureBackend>(node);
            };
        listing.devices.push_back(std::move(device));
    }
    return listing;
}

std::vector<CaptureDevice> UdevDeviceBus::devices() const {
    return list().devices;
}

std::unique_ptr<DeviceWatch> UdevDeviceBus::watch() {
    return UdevDeviceWatch::create();
}

} // namespace platform::devices
