#pragma once
// Single-owner holders for the GStreamer references the platform layer takes.

#include <gst/gst.h>

#include <memory>
#include <type_traits>

namespace platform::base {

struct GstObjectUnref {
    void operator()(gpointer p) const { gst_object_unref(p); }
};
struct GstCapsUnref {
    void operator()(GstCaps* p) const { gst_caps_unref(p); }
};
struct GstSampleUnref {
    void operator()(GstSample* p) const { gst_sample_unref(p); }
};
struct GstClockIdUnref {
    void operator()(GstClockID p) const { gst_clock_id_unref(p); }
};
struct GErrorFree {
    void operator()(GError* p) const { g_error_free(p); }
};
struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};

using GstElementPtr = std::unique_ptr<GstElement, GstObjectUnref>;
using GstPadPtr = std::unique_ptr<GstPad, GstObjectUnref>;
using GstBusPtr = std::unique_ptr<GstBus, GstObjectUnref>;
using GstClockPtr = std::unique_ptr<GstClock, GstObjectUnref>;
using GstBufferPoolPtr = std::unique_ptr<GstBufferPool, GstObjectUnref>;
using GstCapsPtr = std::unique_ptr<GstCaps, GstCapsUnref>;
using GstSamplePtr = std::unique_ptr<GstSample, GstSampleUnref>;
using GstClockIdPtr = std::unique_ptr<std::remove_pointer_t<GstClockID>, GstClockIdUnref>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GCharPtr = std::unique_ptr<gchar, GFree>;

// A buffer mapped for as long as this lives; ok() says whether the mapping worked.
class GstBufferMapping {
public:
    GstBufferMapping(GstBuffer* buffer, GstMapFlags flags) : m_buffer(buffer) {
        m_ok = buffer && gst_buffer_map(buffer, &m_map, flags);
    }
    ~GstBufferMapping() {
        if (m_ok)
            gst_buffer_unmap(m_buffer, &m_map);
    }
    GstBufferMapping(const GstBufferMapping&) = delete;
    GstBufferMapping& operator=(const GstBufferMapping&) = delete;

    bool ok() const { return m_ok; }
    guint8* data() const { return m_map.data; }
    gsize size() const { return m_map.size; }

private:
    GstBuffer* m_buffer;
    GstMapInfo m_map{};
    bool m_ok = false;
};

// A floating element made by a factory becomes owned here (sunk), so every holder owns one
// full reference whatever the element's origin.
inline GstElementPtr ownElement(GstElement* element) {
    if (element)
        gst_object_ref_sink(element);
    return GstElementPtr(element);
}

// Hands an element to a bin, which takes a reference of its own; the holder's goes with it.
// The element stays alive, and the pointer returned valid, as long as the bin holds it.
inline GstElement* addToBin(GstBin* bin, GstElementPtr element) {
    GstElement* raw = element.get();
    return raw && gst_bin_add(bin, raw) ? raw : nullptr;
}

} // namespace platform::base
