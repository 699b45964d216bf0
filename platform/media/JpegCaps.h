#pragma once
// What caps tell of a JPEG frame passed on undecoded: that it is one, and its size, the one
// fact a reader needs before it decodes the frame.

#include <gst/gst.h>

namespace platform::media {

struct JpegCaps {
    bool jpeg = false; // the caps are JPEG caps
    int width = 0;     // and the size they name; 0 where they name none
    int height = 0;

    bool sized() const { return width > 0 && height > 0; }
};

inline JpegCaps jpegCaps(const GstCaps* caps) {
    JpegCaps out;
    if (!caps || gst_caps_is_empty(caps))
        return out;
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    out.jpeg = gst_structure_has_name(s, "image/jpeg");
    if (out.jpeg && !(gst_structure_get_int(s, "width", &out.width) &&
                      gst_structure_get_int(s, "height", &out.height)))
        out.width = out.height = 0;
    return out;
}

} // namespace platform::media
