#include "platform/media/RgbStage.h"

#include "platform/media/TavelinRgbConvert.h"

namespace platform::media {

namespace {

void ghost(GstElement* bin, GstElement* element, const char* name) {
    base::GstPadPtr pad(gst_element_get_static_pad(element, name));
    gst_element_add_pad(bin, gst_ghost_pad_new(name, pad.get()));
}

} // namespace

base::GstElementPtr makeRgbStage(base::GstElementPtr tail, PackedRgb output,
                                 base::GstPadPtr* rgbPad) {
    base::GstElementPtr bin = base::ownElement(gst_bin_new(nullptr));
    base::GstElementPtr convert =
        base::ownElement(gst_element_factory_make(kRgbConvertFactoryName, nullptr));
    base::GstElementPtr filter = base::ownElement(gst_element_factory_make("capsfilter", nullptr));
    if (!convert || !filter)
        return nullptr;
    const char* formats[] = {"video/x-raw, format=(string)RGB", "video/x-raw, format=(string)BGRx",
                             "video/x-raw, format=(string){ BGRx, RGB }",
                             "image/jpeg; video/x-raw, format=(string)YUY2; "
                             "video/x-raw, format=(string)BGRx",
                             "image/jpeg; video/x-raw, format=(string)YUY2; video/x-raw, "
                             "format=(string){ BGRx, RGB }"};
    base::GstCapsPtr caps(gst_caps_from_string(formats[static_cast<int>(output)]));
    if (output == PackedRgb::Shown || output == PackedRgb::Passed)
        g_object_set(convert.get(), kRgbConvertKeepYuy2, TRUE, kRgbConvertKeepJpeg, TRUE, nullptr);
    g_object_set(filter.get(), "caps", caps.get(), nullptr);
    GstElement* c = base::addToBin(GST_BIN(bin.get()), std::move(convert));
    GstElement* f = base::addToBin(GST_BIN(bin.get()), std::move(filter));
    if (!c || !f || !gst_element_link(c, f))
        return nullptr;
    if (rgbPad)
        rgbPad->reset(gst_element_get_static_pad(f, "src"));
    ghost(bin.get(), c, "sink");
    if (!tail) {
        ghost(bin.get(), f, "src");
        return bin;
    }
    GstElement* t = base::addToBin(GST_BIN(bin.get()), std::move(tail));
    if (!t || !gst_element_link(f, t))
        return nullptr;
    return bin;
}

} // namespace platform::media
