#pragma once
// Makes "tavelinsimsrc" available inside this process without a plugin file.

namespace platform::sim {

// Call after gst_init(). Idempotent and thread-safe; true once the factory exists (also when
// a tavelinsim plugin on GST_PLUGIN_PATH already provides it).
bool registerSimSource();

} // namespace platform::sim
