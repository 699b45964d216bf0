#pragma once
// Single-owner holders for the GStreamer references the simulator takes.

#include <gst/gst.h>

#include <memory>

namespace platform::sim {

struct GstObjectUnref {
    void operator()(gpointer p) const { gst_object_unref(p); }
};
struct GstCapsUnref {
    void operator()(GstCaps* p) const { gst_caps_unref(p); }
};
struct GstClockIdUnref {
    void operator()(GstClockID p) const { gst_clock_id_unref(p); }
};

using GstClockPtr = std::unique_ptr<GstClock, GstObjectUnref>;
using GstBufferPoolPtr = std::unique_ptr<GstBufferPool, GstObjectUnref>;
using GstCapsPtr = std::unique_ptr<GstCaps, GstCapsUnref>;
using GstClockIdPtr = std::unique_ptr<std::remove_pointer_t<GstClockID>, GstClockIdUnref>;

} // namespace platform::sim
