#pragma once
// One capture interface on the device bus: a video capture node or a sound capture device.

#include <functional>
#include <memory>
#include <string>

namespace platform::backends {
class CaptureBackend;
}

namespace platform::devices {

struct CaptureDevice {
    enum class Kind { Video, Audio };
    Kind kind = Kind::Video;
    std::string identity; // stable across replug; "vid_xxxx&pid_yyyy" for a USB device
    std::string label;    // what the user reads in a device list
    std::string node;     // "/dev/videoN", ALSA "hw:C,D", or empty for a simulated device
    // The bus's way to this video device's formats, properties and pictures; opens nothing
    // until used. Empty for a sound device.
    std::function<std::unique_ptr<backends::CaptureBackend>()> makeBackend;
};

} // namespace platform::devices
