#include "platform/media/StreamPipeline.h"

#include "platform/media/GraphControlInterfaces.h"
#include "platform/media/GstErrorStatus.h"
#include "platform/media/MediaLog.h"

namespace platform::media {

bool StreamPipeline::addStage(base::GstElementPtr stage, GstElement*& previous) {
    GstElement* raw = base::addToBin(GST_BIN(m_pipeline.get()), std::move(stage));
    if (!raw)
        return false;
    const bool linked = !previous || gst_element_link(previous, raw);
    previous = raw;
    return linked;
}

HRESULT StreamPipeline::build(const std::vector<BaseFilter*>& chain, bool openEnd) {
    stop();
    m_pipeline = base::ownElement(gst_pipeline_new(nullptr));
    GstElement* last = nullptr;
    for (BaseFilter* filter : chain) {
        if (!addStage(filter->makeStage(), last)) {
            // A GStreamer element is missing or two stages do not fit.
            qCWarning(lcMedia, "the stage of filter \"%s\" could not be made or linked",
                      qUtf8Printable(QString::fromStdWString(filter->name())));
            m_pipeline.reset();
            return E_FAIL;
        }
    }
    base::GstElementPtr end;
    if (openEnd) {
        end = base::ownElement(gst_element_factory_make("fakesink", nullptr));
        if (end)
            g_object_set(end.get(), "sync", FALSE, nullptr);
        if (!addStage(std::move(end), last)) {
            qCWarning(lcMedia, "the open end's fakesink could not be made or linked");
            m_pipeline.reset();
            return E_FAIL;
        }
    }
    // The first frame into the last stage means the chain negotiated and flows.
    base::GstPadPtr pad(last ? gst_element_get_static_pad(last, "sink") : nullptr);
    if (!pad) {
        m_pipeline.reset();
        return E_FAIL;
    }
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, onBuffer, this, nullptr);
    m_bus.reset(gst_element_get_bus(m_pipeline.get()));
    gst_bus_set_sync_handler(m_bus.get(), onMessage, this, nullptr);
    return S_OK;
}

HRESULT StreamPipeline::start() {
    if (!m_pipeline)
        return E_UNEXPECTED;
    {
        const std::lock_guard lock(m_mutex);
        m_frameSeen = m_started = m_errorSeen = false;
        m_error = S_OK;
    }
    // Opening the device and starting its source happen inside this call; a live stream
    // then needs no preroll, so nothing here waits for a frame.
    const GstStateChangeReturn change = gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING);
    std::unique_lock lock(m_mutex);
    HRESULT hr = m_errorSeen ? m_error : S_OK;
    if (change == GST_STATE_CHANGE_FAILURE && SUCCEEDED(hr)) {
        qCWarning(lcMedia, "the stream would not start and posted no error");
        hr = E_FAIL;
    }
    m_started = SUCCEEDED(hr);
    lock.unlock();
    if (FAILED(hr))
        stop();
    return hr;
}

void StreamPipeline::stop() {
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    if (m_bus)
        gst_bus_set_sync_handler(m_bus.get(), nullptr, nullptr, nullptr);
    m_bus.reset();
    m_pipeline.reset();
    const std::lock_guard lock(m_mutex);
    m_started = false;
}

GstBusSyncReply StreamPipeline::onMessage(GstBus*, GstMessage* msg, gpointer self) {
    static_cast<StreamPipeline*>(self)->handle(msg);
    // Passed on, not dropped: a drop here leaves the message's hold on the pipeline behind
    // (the pipeline then never dies). The few messages a run posts are flushed at NULL.
    return GST_BUS_PASS;
}

GstPadProbeReturn StreamPipeline::onBuffer(GstPad*, GstPadProbeInfo*, gpointer self) {
    auto* pipeline = static_cast<StreamPipeline*>(self);
    const std::lock_guard lock(pipeline->m_mutex);
    pipeline->m_frameSeen = true;
    return GST_PAD_PROBE_REMOVE; // only the first frame matters
}

void StreamPipeline::handle(GstMessage* msg) {
    const GstMessageType type = GST_MESSAGE_TYPE(msg);
    if (type != GST_MESSAGE_ERROR && type != GST_MESSAGE_EOS)
        return;
    const StreamError error = type == GST_MESSAGE_ERROR ? streamErrorOf(msg) : StreamError{};
    bool event = false, failure = false;
    HRESULT status = S_OK;
    {
        const std::lock_guard lock(m_mutex);
        if (m_errorSeen && type == GST_MESSAGE_ERROR)
            return; // later errors of a run are consequences of the first
        if (!m_frameSeen) {
            // Before the first frame an end of stream is a failed start too.
            const bool first = !m_errorSeen;
            if (first && type == GST_MESSAGE_EOS)
                qCWarning(lcMedia, "the stream ended before its first frame");
            m_errorSeen = true;
            if (first)
                m_error = type == GST_MESSAGE_EOS ? E_FAIL : error.status;
            failure = first && m_started;
            status = m_error;
        } else {
            m_errorSeen = m_errorSeen || type == GST_MESSAGE_ERROR;
            if (type == GST_MESSAGE_ERROR)
                m_error = error.status;
            event = m_started;
        }
    }
    if (failure && m_failure)
        m_failure(status);
    if (!event || !m_events)
        return;
    if (type == GST_MESSAGE_EOS) {
        m_events(EC_COMPLETE, 0, 0);
        return;
    }
    if (error.deviceLost)
        m_events(EC_DEVICE_LOST, 0, 0);
    m_events(EC_ERRORABORT, error.status, 0);
}

} // namespace platform::media
