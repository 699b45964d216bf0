#include "platform/backends/SourceBin.h"

namespace platform::backends {

namespace {

base::GstCapsPtr capsWith(const char* media, const char* format, const VideoFormat& f) {
    base::GstCapsPtr caps(gst_caps_new_simple(media, "width", G_TYPE_INT, int(f.width), "height",
                                              G_TYPE_INT, int(f.height), nullptr));
    if (format)
        gst_caps_set_simple(caps.get(), "format", G_TYPE_STRING, format, nullptr);
    // Caps count frames per second: the interval upside down.
    if (f.interval.valid())
        gst_caps_set_simple(caps.get(), "framerate", GST_TYPE_FRACTION, int(f.interval.denominator),
                            int(f.interval.numerator), nullptr);
    return caps;
}

// Adds to the bin and links after `previous`.
bool append(GstBin* bin, GstElement*& previous, base::GstElementPtr element) {
    GstElement* raw = base::addToBin(bin, std::move(element));
    if (!raw)
        return false;
    const bool linked = !previous || gst_element_link(previous, raw);
    previous = raw;
    return linked;
}

} // namespace

base::GstCapsPtr capsOf(const VideoFormat& format) {
    if (format.subtype == MEDIASUBTYPE_MJPG)
        return capsWith("image/jpeg", nullptr, format);
    return rawCapsOf(format);
}

base::GstCapsPtr rawCapsOf(const VideoFormat& format) {
    return capsWith("video/x-raw", "YUY2", format);
}

base::GstElementPtr makeSourceBin(base::GstElementPtr source, base::GstCapsPtr caps,
                                  bool encodeJpeg) {
    base::GstElementPtr bin = base::ownElement(gst_bin_new(nullptr));
    base::GstElementPtr filter = base::ownElement(gst_element_factory_make("capsfilter", nullptr));
    if (!source || !filter)
        return nullptr;
    g_object_set(filter.get(), "caps", caps.get(), nullptr);
    GstElement* last = nullptr;
    GstBin* asBin = GST_BIN(bin.get());
    if (!append(asBin, last, std::move(source)) || !append(asBin, last, std::move(filter)))
        return nullptr;
    if (encodeJpeg &&
        !append(asBin, last, base::ownElement(gst_element_factory_make("jpegenc", nullptr))))
        return nullptr;
    base::GstPadPtr pad(gst_element_get_static_pad(last, "src"));
    gst_element_add_pad(bin.get(), gst_ghost_pad_new("src", pad.get()));
    return bin;
}

} // namespace platform::backends
