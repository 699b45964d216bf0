#pragma once
// The two camera property sets of the capture framework and their property ids.

namespace platform::v4l2 {

enum class PropertySet { ProcAmp, CameraControl };

// The framework's own ids, so callers and tests need no magic numbers.
namespace procamp {
constexpr long kBrightness = 0;
constexpr long kContrast = 1;
constexpr long kHue = 2;
constexpr long kSaturation = 3;
constexpr long kSharpness = 4;
constexpr long kGamma = 5;
constexpr long kColorEnable = 6;
constexpr long kWhiteBalance = 7;
constexpr long kBacklightCompensation = 8;
constexpr long kGain = 9;
} // namespace procamp

namespace cameracontrol {
constexpr long kPan = 0;
constexpr long kTilt = 1;
constexpr long kRoll = 2;
constexpr long kZoom = 3;
constexpr long kExposure = 4;
constexpr long kIris = 5;
constexpr long kFocus = 6;
} // namespace cameracontrol

// The framework's property flags.
constexpr long kFlagAuto = 1;
constexpr long kFlagManual = 2;

} // namespace platform::v4l2
