#include "SimPipeline.h"

#include <gst/video/video.h>

namespace simtest {

namespace {

struct MessageUnref {
    void operator()(GstMessage* m) const { gst_message_unref(m); }
};
struct ErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};

} // namespace

SimPipeline::SimPipeline(const std::string& description) {
    GError* error = nullptr;
    m_pipeline.reset(gst_parse_launch(description.c_str(), &error));
    const std::unique_ptr<GError, ErrorFree> owned(error);
    if (!m_pipeline || owned)
        return;
    m_source.reset(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), "src"));
    m_sink.reset(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), "sink"));
}

SimPipeline::~SimPipeline() {
    if (m_pipeline)
        gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
}

GstStateChangeReturn SimPipeline::play() {
    if (!m_pipeline)
        return GST_STATE_CHANGE_FAILURE;
    const GstStateChangeReturn r = gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING);
    if (r == GST_STATE_CHANGE_FAILURE)
        return r;
    return gst_element_get_state(m_pipeline.get(), nullptr, nullptr, 5 * GST_SECOND);
}

std::optional<Frame> SimPipeline::pull(GstClockTime timeout) {
    if (!m_sink)
        return std::nullopt;
    const SamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(m_sink.get()), timeout));
    if (!sample)
        return std::nullopt;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    if (buffer == nullptr || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get())))
        return std::nullopt;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return std::nullopt;
    Frame frame;
    frame.width = GST_VIDEO_INFO_WIDTH(&info);
    frame.height = GST_VIDEO_INFO_HEIGHT(&info);
    frame.stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    frame.fpsN = GST_VIDEO_INFO_FPS_N(&info);
    frame.fpsD = GST_VIDEO_INFO_FPS_D(&info);
    frame.pts = GST_BUFFER_PTS(buffer);
    frame.bytes.assign(map.data, map.data + map.size);
    gst_buffer_unmap(buffer, &map);
    return frame;
}

std::optional<BusError> SimPipeline::waitForError(GstClockTime timeout) {
    if (!m_pipeline)
        return std::nullopt;
    const std::unique_ptr<GstBus, ObjectUnref> bus(gst_element_get_bus(m_pipeline.get()));
    const std::unique_ptr<GstMessage, MessageUnref> message(
        gst_bus_timed_pop_filtered(bus.get(), timeout, GST_MESSAGE_ERROR));
    if (!message)
        return std::nullopt;
    GError* error = nullptr;
    gst_message_parse_error(message.get(), &error, nullptr);
    const std::unique_ptr<GError, ErrorFree> owned(error);
    return BusError{error->domain, error->code, error->message};
}

bool SimPipeline::sinkAtEos() const {
    return m_sink && gst_app_sink_is_eos(GST_APP_SINK(m_sink.get()));
}

} // namespace simtest
