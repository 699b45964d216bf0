#include "platform/devices/DeviceSurvey.h"

#include "platform/backends/CaptureBackend.h"

namespace platform::devices {

DeviceSurvey surveyDevice(const CaptureDevice& device) {
    using v4l2::PropertySet;
    DeviceSurvey survey;
    if (device.kind != CaptureDevice::Kind::Video || !device.makeBackend)
        return survey;
    survey.properties = {
        {"zoom", PropertySet::CameraControl, CameraControl_Zoom},
        {"brightness", PropertySet::ProcAmp, VideoProcAmp_Brightness},
        {"backlight", PropertySet::ProcAmp, VideoProcAmp_BacklightCompensation},
        {"gamma", PropertySet::ProcAmp, VideoProcAmp_Gamma},
        {"hue", PropertySet::ProcAmp, VideoProcAmp_Hue},
        {"saturation", PropertySet::ProcAmp, VideoProcAmp_Saturation},
    };
    const std::unique_ptr<backends::CaptureBackend> backend = device.makeBackend();
    survey.formats = backend->formats();
    for (SurveyedProperty& p : survey.properties) {
        LONG flags = 0;
        p.status = backend->get(p.set, p.property, p.value, flags);
    }
    return survey;
}

} // namespace platform::devices
