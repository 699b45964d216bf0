#pragma once
// The "tavelinrgbconvert" GStreamer element: MJPEG or YUYV in, the grabber's packed 24-bit
// RGB out, without the generic conversion path; registered with the media classes.

#include <gst/gst.h>

namespace platform::media {

inline constexpr const char* kRgbConvertFactoryName = "tavelinrgbconvert";

GType rgbConvertType();
// Registers the element in this process once; false when that failed.
bool registerRgbConvert();

} // namespace platform::media
