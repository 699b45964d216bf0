#include "platform/devices/UdevCaptureNode.h"

#include "platform/base/FileDescriptor.h"
#include "platform/devices/CaptureIdentity.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace platform::devices {

namespace {

std::string text(const char* s) {
    return s ? std::string(s) : std::string();
}

std::string sysattr(udev_device* device, const char* name) {
    return device ? text(udev_device_get_sysattr_value(device, name)) : std::string();
}

void addProperties(udev_device* device, PropertyMap& into) {
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_device_get_properties_list_entry(device)) {
        into[text(udev_list_entry_get_name(entry))] = text(udev_list_entry_get_value(entry));
    }
}

// Only consulted where udev's rules gave no capability list.
std::optional<uint32_t> queryDeviceCaps(const char* node) {
    if (!node)
        return std::nullopt;
    base::FileDescriptor fd(::open(node, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    v4l2_capability caps{};
    if (::ioctl(fd.get(), VIDIOC_QUERYCAP, &caps) < 0)
        return std::nullopt;
    return (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
}

NodeFacts factsOf(udev_device* device, CaptureDevice::Kind kind) {
    NodeFacts facts;
    facts.kind = kind;
    addProperties(device, facts.properties);
    facts.devpath = text(udev_device_get_devpath(device));
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    facts.usbVendor = sysattr(usb, "idVendor");
    facts.usbProduct = sysattr(usb, "idProduct");
    return facts;
}

std::optional<CaptureDevice> videoDevice(udev_device* device) {
    const char* node = udev_device_get_devnode(device);
    const char* sysname = udev_device_get_sysname(device);
    if (!node || !sysname || std::strncmp(sysname, "video", 5) != 0)
        return std::nullopt;
    NodeFacts facts = factsOf(device, CaptureDevice::Kind::Video);
    const bool known = facts.properties.count("ID_V4L_CAPABILITIES") != 0;
    if (!isVideoCapture(facts.properties, known ? std::nullopt : queryDeviceCaps(node)))
        return std::nullopt;
    facts.index = sysattr(device, "index");
    CaptureDevice out;
    out.kind = CaptureDevice::Kind::Video;
    out.identity = captureIdentity(facts);
    out.label = facts.properties.count("ID_V4L_PRODUCT") ? facts.properties["ID_V4L_PRODUCT"]
                                                         : sysattr(device, "name");
    out.node = node;
    return out;
}

std::optional<CaptureDevice> soundDevice(udev_device* device) {
    const char* sysname = udev_device_get_sysname(device);
    unsigned card = 0, pcm = 0;
    char direction = 0;
    int used = 0;
    if (!sysname || std::sscanf(sysname, "pcmC%uD%u%c%n", &card, &pcm, &direction, &used) != 3 ||
        direction != 'c' || sysname[used] != '\0')
        return std::nullopt;
    udev_device* cardDevice = udev_device_get_parent(device);
    PropertyMap cardProperties; // the serial and port path are set on the card
    if (cardDevice)
        addProperties(cardDevice, cardProperties);
    NodeFacts own = factsOf(device, CaptureDevice::Kind::Audio);
    own.properties.merge(cardProperties); // the pcm's own properties win
    own.index = std::to_string(pcm);
    CaptureDevice out;
    out.kind = CaptureDevice::Kind::Audio;
    out.identity = captureIdentity(own);
    out.label = sysattr(cardDevice, "id");
    if (out.label.empty())
        out.label = sysattr(device, "id");
    if (out.label.empty())
        out.label = sysname;
    out.node = "hw:" + std::to_string(card) + "," + std::to_string(pcm);
    return out;
}

} // namespace

bool isCaptureSubsystem(const char* subsystem) {
    return subsystem &&
           (std::strcmp(subsystem, "video4linux") == 0 || std::strcmp(subsystem, "sound") == 0);
}

std::optional<CaptureDevice> captureDeviceFromUdev(udev_device* device) {
    const char* subsystem = device ? udev_device_get_subsystem(device) : nullptr;
    if (!subsystem)
        return std::nullopt;
    if (std::strcmp(subsystem, "video4linux") == 0)
        return videoDevice(device);
    if (std::strcmp(subsystem, "sound") == 0)
        return soundDevice(device);
    return std::nullopt;
}

} // namespace platform::devices
