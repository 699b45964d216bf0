#pragma once
// Builds the conversion to packed RGB that the grabber and the video renderer share, with an
// optional element after it, behind ghost pads: MJPEG is decoded and YUYV converted straight
// to the packed form asked for, and a frame already in it passes through untouched.

#include "platform/base/GstHandles.h"

namespace platform::media {

// What comes out: 24-bit R, G, B; the 32-bit B, G, R, x words of a window's buffer; or
// whichever of the two the elements after it prefer. For a window, YUYV and JPEG may also pass
// as they came (`Shown`), or whatever the elements after it take of these (`Passed`).
enum class PackedRgb { Rgb, Bgrx, Either, Shown, Passed };

// A bin "tavelinrgbconvert ! video/x-raw,format=... [! tail]" with a "sink" pad, and a "src"
// pad when there is no tail. rgbPad (optional) receives the converted frames' pad for a probe.
base::GstElementPtr makeRgbStage(base::GstElementPtr tail, PackedRgb output,
                                 base::GstPadPtr* rgbPad = nullptr);

} // namespace platform::media
