#include "platform/devices/CaptureIdentity.h"

#include <linux/videodev2.h>

#include <string_view>

namespace platform::devices {

namespace {

constexpr size_t kMaxSerial = 64;
constexpr size_t kMaxPath = 160;
constexpr size_t kMaxIndex = 8;

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// '_' goes too: only the id field may ever read "vid_" or "pid_".
std::string sanitise(std::string_view text, size_t maxLength) {
    std::string out;
    for (char c : text.substr(0, maxLength))
        out += (isAsciiAlnum(c) || c == '.' || c == ':' || c == '-') ? c : '-';
    return out;
}

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// A USB id is one to four hex digits; anything else is no id at all.
std::optional<std::string> usbId(std::string_view raw) {
    const std::string_view s = trimmed(raw);
    if (s.empty() || s.size() > 4)
        return std::nullopt;
    std::string out(4 - s.size(), '0');
    for (char c : s) {
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
        out += c;
    }
    return out;
}

std::string property(const NodeFacts& facts, const std::string& key) {
    auto it = facts.properties.find(key);
    return it == facts.properties.end() ? std::string() : it->second;
}

// Below the USB interface the devpath names the node ("video4linux/video3", "sound/card2/..."),
// whose numbers change across replug; above it, the port.
std::string devpathStem(std::string_view devpath) {
    for (std::string_view cut : {"/video4linux/", "/sound/"}) {
        const auto at = devpath.find(cut);
        if (at != std::string_view::npos)
            return std::string(devpath.substr(0, at));
    }
    return std::string(devpath);
}

std::string portPart(const NodeFacts& facts) {
    std::string path = property(facts, "ID_PATH");
    if (path.empty())
        path = devpathStem(facts.devpath);
    return sanitise(path, kMaxPath);
}

std::string stablePart(const NodeFacts& facts, bool usb) {
    const std::string port = portPart(facts);
    std::string serial = usb ? sanitise(property(facts, "ID_SERIAL_SHORT"), kMaxSerial) : "";
    std::string part = serial;
    if (!serial.empty() && !port.empty())
        part += '&';
    part += port;
    return part.empty() ? "unknown" : part;
}

std::string interfacePart(const NodeFacts& facts) {
    std::string index = sanitise(facts.index, kMaxIndex);
    if (index.empty())
        index.assign(1, '0'); // not = "0": GCC 12 at -O2 takes that for an overlapping copy
    return (facts.kind == CaptureDevice::Kind::Video ? "video-index" : "audio-pcm") + index;
}

} // namespace

std::string captureIdentity(const NodeFacts& facts) {
    std::string vendor = facts.usbVendor;
    std::string product = facts.usbProduct;
    if (vendor.empty() && product.empty() && property(facts, "ID_BUS") == "usb") {
        vendor = property(facts, "ID_VENDOR_ID");
        product = property(facts, "ID_MODEL_ID");
    }
    const auto vid = usbId(vendor);
    const auto pid = usbId(product);
    const bool usb = vid && pid;
    std::string head;
    if (usb)
        head = "usb#vid_" + *vid + "&pid_" + *pid;
    else
        head = facts.kind == CaptureDevice::Kind::Video ? "v4l" : "snd";
    return head + '#' + stablePart(facts, usb) + '#' + interfacePart(facts);
}

bool isVideoCapture(const PropertyMap& properties, std::optional<uint32_t> deviceCaps) {
    auto it = properties.find("ID_V4L_CAPABILITIES");
    if (it != properties.end())
        return it->second.find(":capture:") != std::string::npos;
    return deviceCaps && (*deviceCaps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE));
}

} // namespace platform::devices
