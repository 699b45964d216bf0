#pragma once
// A graph's one GStreamer pipeline, described and built in one place: the device's source,
// its frames checked and offered to the grabber's callback on the way, then the video
// window's mailbox or nothing. Starts without waiting for a frame and reports its errors.

#include "platform/base/GstHandles.h"
#include "platform/media/MediaInterfaces.h"

#include <functional>
#include <memory>
#include <mutex>

namespace platform::media {

class FrameMailbox;
class GrabberCallbackSlot;

// What the filters of a connected chain put into the pipeline, source first.
struct StreamParts {
    // A bin with one "src" pad: JPEG or YUYV as the device sends it.
    base::GstElementPtr source;
    // Offered each frame; null without a grabber.
    std::shared_ptr<GrabberCallbackSlot> grabber;
    // The video window's newest frame, as the camera sent it; null: frames are discarded.
    std::shared_ptr<FrameMailbox> window;
};

// Frames that do not read as JPEG pictures of the size their caps name are dropped at `pad`;
// this many in a row fail the stream instead of freezing it.
inline constexpr int kMaxBadFrames = 10;
void checkJpegFrames(GstPad* pad);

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

    HRESULT build(StreamParts parts);
    // Sets the stream playing: the device opens and its start is checked here; the first
    // frame is not waited for. On failure the pipeline is stopped.
    HRESULT start();
    // To NULL (joins the streaming threads) and released; harmless when not built.
    void stop();

private:
    static GstBusSyncReply onMessage(GstBus* bus, GstMessage* msg, gpointer self);
    static GstPadProbeReturn onFirstFrame(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void handle(GstMessage* msg);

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
