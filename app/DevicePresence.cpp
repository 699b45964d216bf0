#include "app/DevicePresence.h"

#include "platform/devices/DeviceBus.h"

// Debug lines only when asked for (QT_LOGGING_RULES="tavelin.presence.debug=true").
Q_LOGGING_CATEGORY(lcDevicePresence, "tavelin.presence", QtInfoMsg)

void EnumerateCaptureInterfaces(std::vector<std::string>& paths) {
    const platform::devices::Listing listing = platform::devices::deviceBus().list();
    if (listing.end == platform::devices::ListingEnd::NoInterfaceSet)
        return;
    for (const auto& device : listing.devices)
        paths.push_back(device.identity);
    switch (listing.end) {
    case platform::devices::ListingEnd::EnumerationFailed:
        qCDebug(lcDevicePresence, "SetupDiEnumDeviceInterfaces Error");
        break;
    case platform::devices::ListingEnd::UnreadableDevice:
        // One interface vanished while it was read; the others were still visited.
        qCDebug(lcDevicePresence, "SetupDiGetDeviceInterfaceDetail Error");
        qCDebug(lcDevicePresence, "No more interface");
        break;
    default:
        qCDebug(lcDevicePresence, "No more interface");
        break;
    }
}

bool IsDevicePresent(const char* vendor, const char* product) {
    std::vector<std::string> paths;
    EnumerateCaptureInterfaces(paths);
    for (const auto& path : paths)
        if (path.find(vendor) != std::string::npos && path.find(product) != std::string::npos)
            return true;
    return false;
}
