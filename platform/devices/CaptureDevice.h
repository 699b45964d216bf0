#pragma once
// One capture interface on the device bus: a video capture node or a sound capture device.

#include <string>

namespace platform {

namespace sim {
class SimDeviceState;
}

struct CaptureDevice {
    enum class Kind { Video, Audio };
    Kind kind = Kind::Video;
    std::string identity; // stable across replug; "vid_xxxx&pid_yyyy" for a USB device
    std::string label;    // what the user reads in a device list
    std::string node;     // "/dev/videoN", ALSA "hw:C,D", or empty for a simulated device
    sim::SimDeviceState* sim = nullptr; // the simulated device's state; null for real ones
};

} // namespace platform
