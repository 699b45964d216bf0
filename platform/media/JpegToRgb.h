#pragma once
// Decodes one JPEG frame straight into packed RGB with libjpeg-turbo, which converts colour
// inside its decoder: no planar frame in between and no second conversion pass. 24-bit R, G, B
// for the grabber, or the 32-bit B, G, R, x words a window's buffer holds.

#include <gst/gst.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::media {

class JpegToRgb {
public:
    enum class Result { Ok, Damaged, WrongSize, Failed };
    enum class Pixels { Rgb, Bgrx };
    struct Size {
        int width = 0;
        int height = 0;
    };

    JpegToRgb();

    // Writes width x height pixels, rows `stride` bytes apart. WrongSize when the frame's
    // own size differs from what was negotiated; Damaged when the picture came out but the
    // data had faults; Failed when nothing usable came out. Whatever a frame holds, the
    // decoder is ready for the next one.
    Result decode(const uint8_t* jpeg, size_t size, uint8_t* rgb, int width, int height, int stride,
                  Pixels pixels = Pixels::Rgb);
    // The same frame made smaller inside the decoder, at `scaled` (one of smallerSize()'s):
    // each block's transform makes fewer pixels, which costs less than decoding the whole
    // frame and scaling it down.
    Result decodeSmaller(const uint8_t* jpeg, size_t size, int width, int height, Size scaled,
                         uint8_t* rgb, int stride, Pixels pixels);
    // The smallest size the decoder's own scales make of a width x height frame that still
    // covers `atLeast`; the frame's own size where none does.
    static Size smallerSize(int width, int height, Size atLeast);
    // Whether the frame's markers read as a JPEG picture of this size, without decoding it:
    // Ok, WrongSize or Failed (then the next call gets a fresh decoder, as after decode).
    Result check(const uint8_t* jpeg, size_t size, int width, int height);

private:
    Result header(const uint8_t* jpeg, size_t size, int width, int height);
    Result decodeWith(const uint8_t* jpeg, size_t size, uint8_t* rgb, int width, int height,
                      Size out, int stride, Pixels pixels);

    struct Destroy {
        void operator()(void* handle) const;
    };
    std::unique_ptr<void, Destroy> m_handle;
};

// What caps tell of a JPEG frame passed on undecoded: that it is one, and its size, the one
// fact a reader needs before it decodes the frame.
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
