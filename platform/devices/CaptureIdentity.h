#pragma once
// Pure rules that turn a node's udev facts into its text identity and decide whether a
// video node captures; kept apart from libudev so recorded data can drive them.

#include "platform/devices/CaptureDevice.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform::devices {

using PropertyMap = std::map<std::string, std::string>;

struct NodeFacts {
    CaptureDevice::Kind kind = CaptureDevice::Kind::Video;
    PropertyMap properties; // the node's udev properties (for sound: the card's, then the pcm's)
    std::string usbVendor;  // idVendor of the USB device above the node; empty when none
    std::string usbProduct; // idProduct of that USB device
    std::string index;      // video: the V4L2 "index" attribute; sound: the pcm device number
    std::string devpath;    // the node's udev devpath, the last resort for a stable part
};

// USB:     usb#vid_xxxx&pid_yyyy#<serial>&<port path>#video-index<N> | #audio-pcm<D>
// Non-USB: v4l#<port path>#video-index<N>  or  snd#<port path>#audio-pcm<D>
// Free text is reduced to [A-Za-z0-9.:-], so a hostile serial can neither break the fields
// apart nor forge "vid_"/"pid_".
std::string captureIdentity(const NodeFacts& facts);

// ID_V4L_CAPABILITIES decides when udev set it; otherwise the node's VIDIOC_QUERYCAP
// device capabilities, when they could be read.
bool isVideoCapture(const PropertyMap& properties, std::optional<uint32_t> deviceCaps);

} // namespace platform::devices
