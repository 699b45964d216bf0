#pragma once
// The C++ half of the tavelinrgbconvert element: what it accepts and makes, and the frame
// conversion for the negotiated input and output (JPEG or YUYV to 24-bit RGB or to 32-bit
// BGRx, one packed RGB to the other; a format that is already the one asked for passes
// through untouched, YUYV and JPEG too, a JPEG frame's markers checked on the way).

#include "platform/media/JpegToRgb.h"
#include "platform/media/Yuy2ToRgb.h"

#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

namespace platform::media {

// The camera formats that come out as they came, offered first where downstream takes them
// (else last).
struct KeptFormats {
    bool yuy2 = false;
    bool jpeg = false;
};

class RgbConvertCore {
public:
    // Undecodable frames in a row after which the stream fails instead of freezing.
    static constexpr int kMaxBadFrames = 10;

    static GstCaps* sinkTemplate();
    static GstCaps* srcTemplate();
    // The caps on the other side of caps arriving on the `direction` pad.
    static GstCaps* transformCaps(GstPadDirection direction, GstCaps* caps, GstCaps* filter,
                                  KeptFormats kept = {});

    // False for caps it cannot convert between; passthrough says the output format came in.
    bool setCaps(GstCaps* in, GstCaps* out, bool& passthrough);
    gsize outputSize() const { return GST_VIDEO_INFO_SIZE(&m_out); }
    GstCaps* outputCaps() const { return gst_video_info_to_caps(&m_out); }
    GstFlowReturn transform(GstBaseTransform* element, GstBuffer* in, GstBuffer* out);
    // A frame passed through: a JPEG one is refused, as one that does not decode, where its
    // markers do not read as a picture of the negotiated size.
    GstFlowReturn inspect(GstBaseTransform* element, GstBuffer* frame);

private:
    enum class Input { Rgb, Bgrx, Jpeg, Yuy2 };
    bool convert(GstBuffer* in, GstBuffer* out, bool& damaged);
    GstFlowReturn refuse(GstBaseTransform* element);

    Input m_input = Input::Rgb;
    bool m_bgrxOut = false;
    bool m_jpegOut = false;
    int m_jpegWidth = 0;
    int m_jpegHeight = 0;
    GstVideoInfo m_in{};
    GstVideoInfo m_out{};
    JpegToRgb m_jpeg;
    Yuy2ToRgb m_yuy2;
    int m_badFrames = 0;
};

} // namespace platform::media
