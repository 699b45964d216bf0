#pragma once
// Single-owner holders for the GStreamer references the media layer takes.

#include <gst/gst.h>

#include <memory>

namespace platform::media {

struct GstObjectUnref {
    void operator()(gpointer p) const { gst_object_unref(p); }
};
struct GstCapsUnref {
    void operator()(GstCaps* p) const { gst_caps_unref(p); }
};
struct GstSampleUnref {
    void operator()(GstSample* p) const { gst_sample_unref(p); }
};
struct GErrorFree {
    void operator()(GError* p) const { g_error_free(p); }
};

using GstElementPtr = std::unique_ptr<GstElement, GstObjectUnref>;
using GstPadPtr = std::unique_ptr<GstPad, GstObjectUnref>;
using GstBusPtr = std::unique_ptr<GstBus, GstObjectUnref>;
using GstCapsPtr = std::unique_ptr<GstCaps, GstCapsUnref>;
using GstSamplePtr = std::unique_ptr<GstSample, GstSampleUnref>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// A floating element made by a factory becomes owned here (sunk), so every holder owns one
// full reference whatever the element's origin.
inline GstElementPtr ownElement(GstElement* element) {
    if (element)
        gst_object_ref_sink(element);
    return GstElementPtr(element);
}

} // namespace platform::media
