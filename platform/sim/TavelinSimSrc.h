#pragma once
// The GObject type of the simulated magnifier's source element, "tavelinsimsrc": a live
// YUY2 source whose picture follows a SimDeviceState (property "state") or its own one
// (properties "zoom", "color-mode", "hand").

#include <gst/gst.h>

namespace platform::sim {

inline constexpr const char* kSimSourceFactoryName = "tavelinsimsrc";

GType simSourceType();

} // namespace platform::sim
