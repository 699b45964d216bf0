#pragma once
// Reads a PNG or JPEG file into the picture the simulated magnifier shows as its page.

#include "platform/sim/SimPageImage.h"

#include <memory>
#include <string>

namespace platform::devices {

struct SimPageFile {
    std::shared_ptr<const sim::SimPageImage> page; // null on error
    std::string error;                             // why, for the control channel's answer

    static SimPageFile load(const std::string& path);
};

} // namespace platform::devices
