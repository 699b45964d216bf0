// The tavelinsim plugin module, so plain GStreamer tools can use the simulated magnifier.

#include "platform/sim/TavelinSimSrc.h"

namespace {

gboolean pluginInit(GstPlugin* plugin) {
    return gst_element_register(plugin, platform::sim::kSimSourceFactoryName, GST_RANK_NONE,
                                platform::sim::simSourceType());
}

} // namespace

#define PACKAGE "tavelin"
#define VERSION TAVELIN_VERSION

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, tavelinsim,
                  "Simulated magnifier source for the Tavelin viewer", pluginInit, VERSION,
                  GST_LICENSE_UNKNOWN, PACKAGE, "https://localhost/tavelin")
