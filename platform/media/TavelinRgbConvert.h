#pragma once
// The "tavelinrgbconvert" GStreamer element: MJPEG or YUYV in, the grabber's packed 24-bit
// RGB or a window's 32-bit form out (or YUYV or JPEG kept), without the generic conversion path;
// registered with the media classes.

#include <gst/gst.h>

namespace platform::media {

inline constexpr const char* kRgbConvertFactoryName = "tavelinrgbconvert";
// A boolean property: YUYV in comes out as it came where downstream takes it, for a window
// that converts it as it paints (unset, the 32-bit form is preferred).
inline constexpr const char* kRgbConvertKeepYuy2 = "keep-yuyv";
// The same for JPEG, for a window that decodes it straight into its buffer as it paints.
inline constexpr const char* kRgbConvertKeepJpeg = "keep-jpeg";

GType rgbConvertType();
// Registers the element in this process once; false when that failed.
bool registerRgbConvert();

} // namespace platform::media
