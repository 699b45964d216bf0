#include "platform/media/RgbConvertCore.h"

#include "platform/base/GstHandles.h"
#include "platform/media/JpegCaps.h"

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

namespace platform::media {

namespace {

constexpr const char* kSinkCaps = "image/jpeg; video/x-raw, format=(string){ YUY2, BGRx, RGB }";
// The 32-bit form first: a window's buffer holds it, so nothing converts it again. YUYV comes
// and JPEG come out only as they came in, for a window that converts them as it paints.
constexpr const char* kSrcCaps = "video/x-raw, format=(string){ BGRx, RGB, YUY2 }; image/jpeg";
constexpr const char* kPacked[] = {"BGRx", "RGB"};

// The fields that survive a conversion: size, rate and pixel shape.
void copySizeFields(const GstStructure* from, GstStructure* to) {
    for (const char* field : {"width", "height", "framerate", "pixel-aspect-ratio"})
        if (const GValue* v = gst_structure_get_value(from, field))
            gst_structure_set_value(to, field, v);
}

bool isPacked(const GstStructure* s) {
    const char* format = gst_structure_get_string(s, "format");
    return gst_structure_has_name(s, "video/x-raw") && format &&
           (g_str_equal(format, "RGB") || g_str_equal(format, "BGRx"));
}

GstStructure* packedLike(const GstStructure* s, const char* format) {
    GstStructure* out = gst_structure_new("video/x-raw", "format", G_TYPE_STRING, format, nullptr);
    copySizeFields(s, out);
    return out;
}

// Whether `s` admits YUYV.
bool mayBeYuy2(const GstStructure* s) {
    if (!gst_structure_has_name(s, "video/x-raw"))
        return false;
    if (!gst_structure_has_field(s, "format"))
        return true;
    base::GstCapsPtr yuy2(gst_caps_from_string("video/x-raw, format=(string)YUY2"));
    return gst_structure_can_intersect(s, gst_caps_get_structure(yuy2.get(), 0));
}

// Whether `s` admits YUYV and nothing else.
bool onlyYuy2(const GstStructure* s) {
    const char* format = gst_structure_get_string(s, "format");
    return gst_structure_has_name(s, "video/x-raw") && format && g_str_equal(format, "YUY2");
}

} // namespace

GstCaps* RgbConvertCore::sinkTemplate() {
    return gst_caps_from_string(kSinkCaps);
}

GstCaps* RgbConvertCore::srcTemplate() {
    return gst_caps_from_string(kSrcCaps);
}

GstCaps* RgbConvertCore::transformCaps(GstPadDirection direction, GstCaps* caps, GstCaps* filter,
                                       KeptFormats kept) {
    base::GstCapsPtr out(gst_caps_new_empty());
    const auto add = [&out](GstStructure* s) {
        out.reset(gst_caps_merge_structure(out.release(), s));
    };
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        // YUYV and JPEG are made from nothing but themselves.
        const bool isJpeg = gst_structure_has_name(s, "image/jpeg");
        if (direction == GST_PAD_SRC && (onlyYuy2(s) || isJpeg)) {
            add(gst_structure_copy(s));
            continue;
        }
        // Packed RGB keeps all its fields first, so equal caps on both sides mean passthrough.
        const bool yuy2 = direction == GST_PAD_SINK && mayBeYuy2(s);
        if (yuy2 && kept.yuy2)
            add(packedLike(s, "YUY2"));
        if (isJpeg && kept.jpeg)
            add(gst_structure_copy(s));
        if (direction == GST_PAD_SRC || isPacked(s))
            add(gst_structure_copy(s));
        for (const char* format : kPacked)
            add(packedLike(s, format));
        if (direction == GST_PAD_SINK) {
            // Last where it is not kept: unasked, the window's 32-bit form comes out.
            if (yuy2 && !kept.yuy2)
                add(packedLike(s, "YUY2"));
            if (isJpeg && !kept.jpeg)
                add(gst_structure_copy(s));
            continue;
        }
        GstStructure* jpeg = gst_structure_new_empty("image/jpeg");
        copySizeFields(s, jpeg);
        add(jpeg);
        add(packedLike(s, "YUY2"));
    }
    if (!filter)
        return out.release();
    return gst_caps_intersect_full(filter, out.get(), GST_CAPS_INTERSECT_FIRST);
}

bool RgbConvertCore::setCaps(GstCaps* in, GstCaps* out, bool& passthrough) {
    const JpegCaps jpegIn = jpegCaps(in);
    if (jpegCaps(out).jpeg) {
        // Passed through for a window that decodes it: only its size is needed to check it.
        if (!jpegIn.sized())
            return false;
        m_input = Input::Jpeg;
        m_jpegOut = true;
        m_jpegWidth = jpegIn.width;
        m_jpegHeight = jpegIn.height;
        m_out = GstVideoInfo{};
        m_badFrames = 0;
        passthrough = true;
        return true;
    }
    m_jpegOut = false;
    GstVideoInfo outInfo;
    if (!gst_video_info_from_caps(&outInfo, out))
        return false;
    const GstVideoFormat outFormat = GST_VIDEO_INFO_FORMAT(&outInfo);
    if (outFormat != GST_VIDEO_FORMAT_RGB && outFormat != GST_VIDEO_FORMAT_BGRx &&
        outFormat != GST_VIDEO_FORMAT_YUY2)
        return false;
    int width = jpegIn.width, height = jpegIn.height;
    if (jpegIn.jpeg) {
        m_input = Input::Jpeg;
        if (!jpegIn.sized())
            return false;
    } else {
        GstVideoInfo inInfo;
        if (!gst_video_info_from_caps(&inInfo, in))
            return false;
        m_in = inInfo;
        switch (GST_VIDEO_INFO_FORMAT(&inInfo)) {
        case GST_VIDEO_FORMAT_YUY2:
            m_input = Input::Yuy2;
            break;
        case GST_VIDEO_FORMAT_RGB:
            m_input = Input::Rgb;
            break;
        case GST_VIDEO_FORMAT_BGRx:
            m_input = Input::Bgrx;
            break;
        default:
            return false;
        }
        width = GST_VIDEO_INFO_WIDTH(&inInfo);
        height = GST_VIDEO_INFO_HEIGHT(&inInfo);
    }
    if (width != GST_VIDEO_INFO_WIDTH(&outInfo) || height != GST_VIDEO_INFO_HEIGHT(&outInfo))
        return false;
    if (outFormat == GST_VIDEO_FORMAT_YUY2 && m_input != Input::Yuy2)
        return false;
    m_out = outInfo;
    m_bgrxOut = outFormat == GST_VIDEO_FORMAT_BGRx;
    m_badFrames = 0;
    passthrough =
        outFormat == GST_VIDEO_FORMAT_YUY2 || m_input == (m_bgrxOut ? Input::Bgrx : Input::Rgb);
    return true;
}

bool RgbConvertCore::convert(GstBuffer* in, GstBuffer* out, bool& damaged) {
    const base::GstBufferMapping from(in, GST_MAP_READ);
    const base::GstBufferMapping to(out, GST_MAP_WRITE);
    if (!from.ok() || !to.ok() || to.size() < outputSize())
        return false;
    const int width = GST_VIDEO_INFO_WIDTH(&m_out);
    const int height = GST_VIDEO_INFO_HEIGHT(&m_out);
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&m_out, 0);
    if (m_input == Input::Jpeg) {
        const JpegToRgb::Result r =
            m_jpeg.decode(from.data(), from.size(), to.data(), width, height, stride,
                          m_bgrxOut ? JpegToRgb::Pixels::Bgrx : JpegToRgb::Pixels::Rgb);
        damaged = r == JpegToRgb::Result::Damaged;
        return r == JpegToRgb::Result::Ok || damaged;
    }
    if (from.size() < GST_VIDEO_INFO_SIZE(&m_in))
        return false;
    const uint8_t* src = from.data();
    const int srcStride = GST_VIDEO_INFO_PLANE_STRIDE(&m_in, 0);
    // libyuv names by word order: its ARGB is B, G, R, A in memory and its RAW is R, G, B.
    switch (m_input) {
    case Input::Yuy2:
        return m_bgrxOut ? Yuy2ToRgb::toBgrx(src, srcStride, to.data(), stride, width, height)
                         : m_yuy2.convert(src, srcStride, to.data(), stride, width, height);
    case Input::Rgb:
        return libyuv::RAWToARGB(src, srcStride, to.data(), stride, width, height) == 0;
    case Input::Bgrx:
        return libyuv::ARGBToRAW(src, srcStride, to.data(), stride, width, height) == 0;
    case Input::Jpeg:
        break;
    }
    return false;
}

GstFlowReturn RgbConvertCore::transform(GstBaseTransform* element, GstBuffer* in, GstBuffer* out) {
    bool damaged = false;
    if (convert(in, out, damaged)) {
        m_badFrames = 0;
        if (damaged)
            GST_WARNING_OBJECT(element, "a damaged frame, shown as decoded");
        return GST_FLOW_OK;
    }
    return refuse(element);
}

GstFlowReturn RgbConvertCore::inspect(GstBaseTransform* element, GstBuffer* frame) {
    if (!m_jpegOut)
        return GST_FLOW_OK;
    const base::GstBufferMapping map(frame, GST_MAP_READ);
    if (map.ok() &&
        m_jpeg.check(map.data(), map.size(), m_jpegWidth, m_jpegHeight) == JpegToRgb::Result::Ok) {
        m_badFrames = 0;
        return GST_FLOW_OK;
    }
    return refuse(element);
}

GstFlowReturn RgbConvertCore::refuse(GstBaseTransform* element) {
    if (++m_badFrames < kMaxBadFrames) {
        GST_WARNING_OBJECT(element, "dropped a frame that does not decode");
        return GST_BASE_TRANSFORM_FLOW_DROPPED;
    }
    GST_ELEMENT_ERROR(element, STREAM, DECODE, ("The camera sends pictures that cannot be shown."),
                      ("%d frames in a row did not decode to RGB", m_badFrames));
    return GST_FLOW_ERROR;
}

} // namespace platform::media
