#pragma once
// The GStreamer pipeline of one connected chain (capture filter, grabber, renderer): builds
// it from the filters' stages, starts it and waits for the first frame, reports its errors.

#include "platform/GstHandles.h"
#include "platform/media/BaseFilter.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace platform::media {

class StreamPipeline {
public:
    // Called on any thread for an error or the end after start() succeeded.
    using EventSink = std::function<void(LONG code, LONG_PTR param1, LONG_PTR param2)>;

    explicit StreamPipeline(EventSink sink) : m_sink(std::move(sink)) {}
    ~StreamPipeline() { stop(); }
    StreamPipeline(const StreamPipeline&) = delete;
    StreamPipeline& operator=(const StreamPipeline&) = delete;

    // The chain from its source downstream; a chain ending in an output gets a fakesink.
    HRESULT build(const std::vector<BaseFilter*>& chain, bool openEnd);
    // Waits until the first frame reached the end or an error came, at most `deadline` (a
    // slow device is not a failure). On failure the pipeline is stopped.
    HRESULT start(std::chrono::milliseconds deadline);
    // To NULL (joins the streaming threads) and released; harmless when not built.
    void stop();

private:
    static GstBusSyncReply onMessage(GstBus* bus, GstMessage* msg, gpointer self);
    static GstPadProbeReturn onBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void handle(GstMessage* msg);
    bool addStage(GstElementPtr stage, GstElement*& previous);

    EventSink m_sink;
    GstElementPtr m_pipeline;
    GstBusPtr m_bus;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_frameSeen = false;
    bool m_started = false; // events go to the sink only after start succeeded
    bool m_errorSeen = false;
    HRESULT m_error = S_OK;
};

} // namespace platform::media
