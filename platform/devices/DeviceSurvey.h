#pragma once
// What support asks about one video capture device: the formats it offers and its camera
// properties, read through the same backend the viewer streams from.

#include "platform/backends/VideoFormat.h"
#include "platform/devices/CaptureDevice.h"
#include "platform/v4l2/PropertySet.h"

#include <vector>

namespace platform::devices {

struct SurveyedProperty {
    const char* name; // as the simulator's control channel names it
    v4l2::PropertySet set;
    long property;
    HRESULT status = E_FAIL;
    LONG value = 0;
};

struct DeviceSurvey {
    std::vector<backends::VideoFormat> formats;
    std::vector<SurveyedProperty> properties; // the magnifier's six, in the device's order
};

// Reads the device now; an unreadable property keeps its failure status.
DeviceSurvey surveyDevice(const CaptureDevice& device);

} // namespace platform::devices
