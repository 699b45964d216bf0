#pragma once
// The capture format the engine asks of the video capture pin: its picture size and its rate.

#include "platform/com/Types.h"

#include <optional>

struct IAMStreamConfig;

// Asks for a 1280 by 720 picture, keeping the previous size when the device refuses it. The
// format's major type, when its format could be read.
std::optional<GUID> requestPictureSize(IAMStreamConfig* config);

// Asks for framesPerSecond; SetFormat's answer, or nothing when there was no picture format
// to ask with.
std::optional<HRESULT> requestFrameRate(IAMStreamConfig* config, double framesPerSecond);
