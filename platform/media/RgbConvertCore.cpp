#include "platform/media/RgbConvertCore.h"

#include "platform/GstHandles.h"

namespace platform::media {

namespace {

constexpr const char* kSinkCaps = "image/jpeg; video/x-raw, format=(string){ YUY2, RGB }";
constexpr const char* kSrcCaps = "video/x-raw, format=(string)RGB";

// The fields that survive a conversion: size, rate and pixel shape.
void copySizeFields(const GstStructure* from, GstStructure* to) {
    for (const char* field : {"width", "height", "framerate", "pixel-aspect-ratio"})
        if (const GValue* v = gst_structure_get_value(from, field))
            gst_structure_set_value(to, field, v);
}

bool isRgb(const GstStructure* s) {
    const char* format = gst_structure_get_string(s, "format");
    return gst_structure_has_name(s, "video/x-raw") && format && g_str_equal(format, "RGB");
}

} // namespace

GstCaps* RgbConvertCore::sinkTemplate() {
    return gst_caps_from_string(kSinkCaps);
}

GstCaps* RgbConvertCore::srcTemplate() {
    return gst_caps_from_string(kSrcCaps);
}

GstCaps* RgbConvertCore::transformCaps(GstPadDirection direction, GstCaps* caps, GstCaps* filter) {
    GstCapsPtr out(gst_caps_new_empty());
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        if (direction == GST_PAD_SINK) {
            // RGB keeps all its fields, so equal caps on both sides mean passthrough.
            GstStructure* rgb = isRgb(s) ? gst_structure_copy(s)
                                         : gst_structure_new("video/x-raw", "format", G_TYPE_STRING,
                                                             "RGB", nullptr);
            if (!isRgb(s))
                copySizeFields(s, rgb);
            out.reset(gst_caps_merge_structure(out.release(), rgb));
            continue;
        }
        out.reset(gst_caps_merge_structure(out.release(), gst_structure_copy(s)));
        GstStructure* jpeg = gst_structure_new_empty("image/jpeg");
        GstStructure* yuy2 =
            gst_structure_new("video/x-raw", "format", G_TYPE_STRING, "YUY2", nullptr);
        copySizeFields(s, jpeg);
        copySizeFields(s, yuy2);
        out.reset(gst_caps_merge_structure(out.release(), jpeg));
        out.reset(gst_caps_merge_structure(out.release(), yuy2));
    }
    if (!filter)
        return out.release();
    return gst_caps_intersect_full(filter, out.get(), GST_CAPS_INTERSECT_FIRST);
}

bool RgbConvertCore::setCaps(GstCaps* in, GstCaps* out, bool& passthrough) {
    GstVideoInfo outInfo;
    if (!gst_video_info_from_caps(&outInfo, out) ||
        GST_VIDEO_INFO_FORMAT(&outInfo) != GST_VIDEO_FORMAT_RGB)
        return false;
    const GstStructure* s = gst_caps_get_structure(in, 0);
    int width = 0, height = 0;
    if (gst_structure_has_name(s, "image/jpeg")) {
        m_input = Input::Jpeg;
        if (!gst_structure_get_int(s, "width", &width) ||
            !gst_structure_get_int(s, "height", &height))
            return false;
    } else {
        GstVideoInfo inInfo;
        if (!gst_video_info_from_caps(&inInfo, in))
            return false;
        m_in = inInfo;
        m_input =
            GST_VIDEO_INFO_FORMAT(&inInfo) == GST_VIDEO_FORMAT_YUY2 ? Input::Yuy2 : Input::Rgb;
        width = GST_VIDEO_INFO_WIDTH(&inInfo);
        height = GST_VIDEO_INFO_HEIGHT(&inInfo);
    }
    if (width != GST_VIDEO_INFO_WIDTH(&outInfo) || height != GST_VIDEO_INFO_HEIGHT(&outInfo))
        return false;
    m_out = outInfo;
    m_badFrames = 0;
    passthrough = m_input == Input::Rgb;
    return true;
}

bool RgbConvertCore::convert(GstBuffer* in, GstBuffer* out, bool& damaged) {
    const GstBufferMapping from(in, GST_MAP_READ);
    const GstBufferMapping to(out, GST_MAP_WRITE);
    if (!from.ok() || !to.ok() || to.size() < outputSize())
        return false;
    const int width = GST_VIDEO_INFO_WIDTH(&m_out);
    const int height = GST_VIDEO_INFO_HEIGHT(&m_out);
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&m_out, 0);
    if (m_input == Input::Yuy2) {
        if (from.size() < GST_VIDEO_INFO_SIZE(&m_in))
            return false;
        return m_yuy2.convert(from.data(), GST_VIDEO_INFO_PLANE_STRIDE(&m_in, 0), to.data(), stride,
                              width, height);
    }
    const JpegToRgb::Result r =
        m_jpeg.decode(from.data(), from.size(), to.data(), width, height, stride);
    damaged = r == JpegToRgb::Result::Damaged;
    return r == JpegToRgb::Result::Ok || damaged;
}

GstFlowReturn RgbConvertCore::transform(GstBaseTransform* element, GstBuffer* in, GstBuffer* out) {
    bool damaged = false;
    if (convert(in, out, damaged)) {
        m_badFrames = 0;
        if (damaged)
            GST_WARNING_OBJECT(element, "a damaged frame, shown as decoded");
        return GST_FLOW_OK;
    }
    if (++m_badFrames < kMaxBadFrames) {
        GST_WARNING_OBJECT(element, "dropped a frame that does not decode");
        return GST_BASE_TRANSFORM_FLOW_DROPPED;
    }
    GST_ELEMENT_ERROR(element, STREAM, DECODE, ("The camera sends pictures that cannot be shown."),
                      ("%d frames in a row did not decode to RGB", m_badFrames));
    return GST_FLOW_ERROR;
}

} // namespace platform::media
