#include "platform/v4l2/ControlMap.h"

#include <array>
#include <linux/videodev2.h>

namespace platform::v4l2 {

namespace {

using Id = std::optional<uint32_t>;
using Auto = std::optional<AutoControl>;

// Indexed by the framework's property id.
constexpr std::array<Id, 10> kProcAmpIds{
    V4L2_CID_BRIGHTNESS,
    V4L2_CID_CONTRAST,
    V4L2_CID_HUE,
    V4L2_CID_SATURATION,
    V4L2_CID_SHARPNESS,
    V4L2_CID_GAMMA,
    std::nullopt, // ColorEnable: V4L2 has no on/off switch for colour
    V4L2_CID_WHITE_BALANCE_TEMPERATURE,
    V4L2_CID_BACKLIGHT_COMPENSATION,
    V4L2_CID_GAIN,
};

constexpr std::array<Id, 7> kCameraControlIds{
    V4L2_CID_PAN_ABSOLUTE,   V4L2_CID_TILT_ABSOLUTE,     std::nullopt, // Roll: no V4L2 control
    V4L2_CID_ZOOM_ABSOLUTE,  V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_IRIS_ABSOLUTE,
    V4L2_CID_FOCUS_ABSOLUTE,
};

constexpr AutoControl kOnOff(uint32_t id) {
    return AutoControl{id, 1, 0};
}

constexpr std::array<Auto, 10> kProcAmpAuto{
    std::nullopt,
    std::nullopt,
    kOnOff(V4L2_CID_HUE_AUTO),
    std::nullopt,
    std::nullopt,
    std::nullopt,
    std::nullopt,
    kOnOff(V4L2_CID_AUTO_WHITE_BALANCE),
    std::nullopt,
    kOnOff(V4L2_CID_AUTOGAIN),
};

// Aperture priority is the automatic exposure mode UVC cameras offer.
constexpr std::array<Auto, 7> kCameraControlAuto{
    std::nullopt,
    std::nullopt,
    std::nullopt,
    std::nullopt,
    AutoControl{V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY, V4L2_EXPOSURE_MANUAL},
    std::nullopt,
    kOnOff(V4L2_CID_FOCUS_AUTO),
};

template <typename T, size_t N> T lookup(const std::array<T, N>& table, long property) {
    if (property < 0 || static_cast<unsigned long>(property) >= N)
        return std::nullopt;
    return table[static_cast<size_t>(property)];
}

} // namespace

std::optional<uint32_t> ControlMap::controlId(PropertySet set, long property) {
    return set == PropertySet::ProcAmp ? lookup(kProcAmpIds, property)
                                       : lookup(kCameraControlIds, property);
}

std::optional<AutoControl> ControlMap::autoControl(PropertySet set, long property) {
    return set == PropertySet::ProcAmp ? lookup(kProcAmpAuto, property)
                                       : lookup(kCameraControlAuto, property);
}

} // namespace platform::v4l2
