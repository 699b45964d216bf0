#include "platform/v4l2/CameraControls.h"

#include <cerrno>
#include <linux/videodev2.h>

namespace platform::v4l2 {

Result CameraControls::get(PropertySet set, long property, int32_t& value, long& flags) {
    const auto id = ControlMap::controlId(set, property);
    if (!id)
        return {ENOTSUP};
    int32_t read = 0;
    if (const Result r = readControl(*id, read); !r.ok())
        return r;
    value = read;
    flags = isAuto(ControlMap::autoControl(set, property)) ? VideoProcAmp_Flags_Auto
                                                           : VideoProcAmp_Flags_Manual;
    return {};
}

Result CameraControls::set(PropertySet set, long property, int32_t value, long flags) {
    const auto id = ControlMap::controlId(set, property);
    if (!id)
        return {ENOTSUP};
    const auto autoControl = ControlMap::autoControl(set, property);
    if (flags & VideoProcAmp_Flags_Auto) {
        if (!autoControl)
            return {EINVAL};
        return writeControl(autoControl->id, autoControl->autoValue);
    }
    if (const Result r = leaveAuto(autoControl); !r.ok())
        return r;
    return writeControl(*id, value);
}

Result CameraControls::range(PropertySet set, long property, Range& range) {
    const auto id = ControlMap::controlId(set, property);
    if (!id)
        return {ENOTSUP};
    Range found;
    if (const Result r = queryControl(*id, found.min, found.max, found.step, found.defaultValue);
        !r.ok())
        return r;
    found.flags = VideoProcAmp_Flags_Manual;
    if (const auto autoControl = ControlMap::autoControl(set, property)) {
        int32_t unused = 0;
        if (queryControl(autoControl->id, unused, unused, unused, unused).ok())
            found.flags |= VideoProcAmp_Flags_Auto;
    }
    range = found;
    return {};
}

Result CameraControls::readControl(uint32_t id, int32_t& value) {
    v4l2_control control{};
    control.id = id;
    const Result r = m_node.ioctl(VIDIOC_G_CTRL, &control);
    if (r.ok())
        value = control.value;
    return r;
}

Result CameraControls::writeControl(uint32_t id, int32_t value) {
    v4l2_control control{};
    control.id = id;
    control.value = value;
    return m_node.ioctl(VIDIOC_S_CTRL, &control);
}

Result CameraControls::queryControl(uint32_t id, int32_t& min, int32_t& max, int32_t& step,
                                    int32_t& def) {
    v4l2_queryctrl query{};
    query.id = id;
    if (const Result r = m_node.ioctl(VIDIOC_QUERYCTRL, &query); !r.ok())
        return r;
    // Some drivers list a control they cannot offer in the present mode as disabled.
    if (query.flags & V4L2_CTRL_FLAG_DISABLED)
        return {EINVAL};
    min = query.minimum;
    max = query.maximum;
    step = query.step;
    def = query.default_value;
    return {};
}

bool CameraControls::isAuto(const std::optional<AutoControl>& control) {
    int32_t mode = 0;
    // A device without the automatic control simply has a manual property.
    return control && readControl(control->id, mode).ok() && mode != control->manualValue;
}

Result CameraControls::leaveAuto(const std::optional<AutoControl>& control) {
    // Read first so a plain manual write never touches a second control on the device.
    if (!isAuto(control))
        return {};
    return writeControl(control->id, control->manualValue);
}

} // namespace platform::v4l2
