#include "platform/media/DeviceSurvey.h"

#include "platform/media/DeviceMoniker.h"

namespace platform::media {

DeviceSurvey surveyDevice(const CaptureDevice& device) {
    using v4l2::PropertySet;
    namespace procamp = v4l2::procamp;
    DeviceSurvey survey;
    if (device.kind != CaptureDevice::Kind::Video)
        return survey;
    survey.properties = {
        {"zoom", PropertySet::CameraControl, v4l2::cameracontrol::kZoom},
        {"brightness", PropertySet::ProcAmp, procamp::kBrightness},
        {"backlight", PropertySet::ProcAmp, procamp::kBacklightCompensation},
        {"gamma", PropertySet::ProcAmp, procamp::kGamma},
        {"hue", PropertySet::ProcAmp, procamp::kHue},
        {"saturation", PropertySet::ProcAmp, procamp::kSaturation},
    };
    const std::unique_ptr<CaptureBackend> backend = backendFor(device);
    survey.formats = backend->formats();
    for (SurveyedProperty& p : survey.properties) {
        LONG flags = 0;
        p.status = backend->get(p.set, p.property, p.value, flags);
    }
    return survey;
}

} // namespace platform::media
