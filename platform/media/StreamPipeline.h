#pragma once
// The GStreamer pipeline of one connected chain (capture filter, grabber, renderer): builds
// it from the filters' stages, starts it without waiting for a frame, reports its errors.

#include "platform/base/GstHandles.h"
#include "platform/media/BaseFilter.h"
#include "platform/media/Win32Aliases.h"

#include <functional>
#include <mutex>
#include <vector>

namespace platform::media {

class StreamPipeline {
public:
    // Called on any thread for an error or the end once frames flowed.
    using EventSink = std::function<void(LONG code, LONG_PTR param1, LONG_PTR param2)>;
    // Called on any thread, once, when the stream fails after start() succeeded but before
    // its first frame came through.
    using FailureSink = std::function<void(HRESULT status)>;

    StreamPipeline(EventSink events, FailureSink failure)
        : m_events(std::move(events)), m_failure(std::move(failure)) {}
    ~StreamPipeline() { stop(); }
    StreamPipeline(const StreamPipeline&) = delete;
    StreamPipeline& operator=(const StreamPipeline&) = delete;

    // The chain from its source downstream; a chain ending in an output gets a fakesink.
    HRESULT build(const std::vector<BaseFilter*>& chain, bool openEnd);
    // Sets the stream playing: the device opens and its start is checked here; the first
    // frame is not waited for. On failure the pipeline is stopped.
    HRESULT start();
    // To NULL (joins the streaming threads) and released; harmless when not built.
    void stop();

private:
    static GstBusSyncReply onMessage(GstBus* bus, GstMessage* msg, gpointer self);
    static GstPadProbeReturn onBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void handle(GstMessage* msg);
    bool addStage(base::GstElementPtr stage, GstElement*& previous);

    EventSink m_events;
    FailureSink m_failure;
    base::GstElementPtr m_pipeline;
    base::GstBusPtr m_bus;
    std::mutex m_mutex;
    bool m_frameSeen = false;
    bool m_started = false; // start() succeeded: later failures are told, not returned
    bool m_errorSeen = false;
    HRESULT m_error = S_OK;
};

} // namespace platform::media
