#pragma once
// Reads one udev device (from enumeration or from a monitor event) as a capture interface.

#include "platform/devices/CaptureDevice.h"

#include <libudev.h>

#include <optional>

namespace platform::devices {

// Null unless the device is a video capture node or a sound capture pcm device.
std::optional<CaptureDevice> captureDeviceFromUdev(udev_device* device);

// True for the subsystems that can hold a capture interface.
bool isCaptureSubsystem(const char* subsystem);

} // namespace platform::devices
