#include "platform/media/StreamPipeline.h"

#include "platform/media/FrameMailbox.h"
#include "platform/media/GstErrorStatus.h"
#include "platform/media/JpegToRgb.h"
#include "platform/media/MediaInterfaces.h"
#include "platform/media/SampleGrabber.h"

#include <gst/app/gstappsink.h>

namespace platform::media {

namespace {

// The decoder that reads a frame's markers, and the frames in a row that did not read.
struct JpegCheck {
    JpegToRgb decoder;
    int badFrames = 0;
};

GstPadProbeReturn onJpegFrame(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto& check = *static_cast<JpegCheck*>(data);
    GstBuffer* frame = GST_PAD_PROBE_INFO_BUFFER(info);
    const base::GstCapsPtr caps(gst_pad_get_current_caps(pad));
    const JpegCaps jpeg = jpegCaps(caps.get());
    if (!frame || !jpeg.jpeg)
        return GST_PAD_PROBE_OK;
    if (jpeg.sized()) {
        const base::GstBufferMapping map(frame, GST_MAP_READ);
        if (map.ok() && check.decoder.check(map.data(), map.size(), jpeg.width, jpeg.height) ==
                            JpegToRgb::Result::Ok) {
            check.badFrames = 0;
            return GST_PAD_PROBE_OK;
        }
    }
    if (++check.badFrames < kMaxBadFrames) {
        GST_WARNING_OBJECT(pad, "dropped a frame that does not decode");
        return GST_PAD_PROBE_DROP;
    }
    const base::GstElementPtr element(gst_pad_get_parent_element(pad));
    GST_ELEMENT_ERROR(element.get(), STREAM, DECODE,
                      ("The camera sends pictures that cannot be shown."),
                      ("%d frames in a row did not decode", check.badFrames));
    gst_buffer_unref(frame);
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_ERROR;
    return GST_PAD_PROBE_HANDLED;
}

void dropJpegCheck(gpointer data) {
    delete static_cast<JpegCheck*>(data);
}

GstPadProbeReturn onGrabbedFrame(GstPad* pad, GstPadProbeInfo* info, gpointer slot) {
    if (GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info))
        static_cast<std::shared_ptr<GrabberCallbackSlot>*>(slot)->get()->deliver(buffer, pad);
    return GST_PAD_PROBE_OK;
}

void dropSlot(gpointer slot) {
    delete static_cast<std::shared_ptr<GrabberCallbackSlot>*>(slot);
}

GstFlowReturn onShownFrame(GstAppSink* sink, gpointer mailbox) {
    base::GstSamplePtr sample(gst_app_sink_pull_sample(sink));
    if (sample)
        static_cast<std::shared_ptr<FrameMailbox>*>(mailbox)->get()->store(std::move(sample));
    return GST_FLOW_OK;
}

void dropMailbox(gpointer mailbox) {
    delete static_cast<std::shared_ptr<FrameMailbox>*>(mailbox);
}

// The window takes the frames as the camera sent them (it converts or decodes as it paints)
// and only the newest: never waiting for the clock, latency over smoothness.
base::GstElementPtr makeSink(const std::shared_ptr<FrameMailbox>& window) {
    base::GstElementPtr sink =
        base::ownElement(gst_element_factory_make(window ? "appsink" : "fakesink", nullptr));
    if (!sink)
        return nullptr;
    g_object_set(sink.get(), "sync", FALSE, nullptr);
    if (!window)
        return sink;
    g_object_set(sink.get(), "max-buffers", 1u, "drop", TRUE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onShownFrame;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks,
                               new std::shared_ptr<FrameMailbox>(window), dropMailbox);
    return sink;
}

} // namespace

void checkJpegFrames(GstPad* pad) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onJpegFrame, new JpegCheck, dropJpegCheck);
}

// source ! sink, with the frames entering the sink checked, then offered to the grabber's
// callback, then counted once as the first that came through.
HRESULT StreamPipeline::build(StreamParts parts) {
    stop();
    m_pipeline = base::ownElement(gst_pipeline_new(nullptr));
    GstBin* bin = GST_BIN(m_pipeline.get());
    GstElement* source = base::addToBin(bin, std::move(parts.source));
    GstElement* sink = base::addToBin(bin, makeSink(parts.window));
    if (!source || !sink || !gst_element_link(source, sink)) {
        qCWarning(lcMedia, "the stream's source or sink could not be made or linked");
        m_pipeline.reset();
        return E_FAIL;
    }
    const base::GstPadPtr pad(gst_element_get_static_pad(sink, "sink"));
    checkJpegFrames(pad.get());
    if (parts.grabber)
        gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, onGrabbedFrame,
                          new std::shared_ptr<GrabberCallbackSlot>(std::move(parts.grabber)),
                          dropSlot);
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, onFirstFrame, this, nullptr);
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

GstPadProbeReturn StreamPipeline::onFirstFrame(GstPad*, GstPadProbeInfo*, gpointer self) {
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
