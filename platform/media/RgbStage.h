#pragma once
// Builds the conversion to packed RGB that the grabber and the video renderer share, with an
// optional element after it, behind ghost pads: MJPEG is decoded and YUYV converted straight
// to RGB, and RGB passes through untouched.

#include "platform/GstHandles.h"

namespace platform::media {

// A bin "tavelinrgbconvert ! video/x-raw,format=RGB [! tail]" with a "sink" pad, and a "src" pad
// when there is no tail. rgbPad (optional) receives the converted frames' pad for a probe.
GstElementPtr makeRgbStage(GstElementPtr tail, GstPadPtr* rgbPad = nullptr);

} // namespace platform::media
