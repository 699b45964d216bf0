#pragma once
// The C++ half of the tavelinsimsrc element: which device state it reads, the negotiated
// format, frame pacing against the element's clock and rendering into buffers.

#include "platform/sim/SimDeviceState.h"
#include "platform/sim/SimFrameLog.h"
#include "platform/sim/SimFrameRenderer.h"
#include "platform/sim/SimFrameRing.h"

#include <gst/base/gstpushsrc.h>
#include <gst/video/video.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace platform::sim {

class SimSourceCore {
public:
    SimSourceCore();
    ~SimSourceCore();
    SimSourceCore(const SimSourceCore&) = delete;
    SimSourceCore& operator=(const SimSourceCore&) = delete;

    // How many simulated sources exist in this process: a pipeline that is let go must take
    // its source with it.
    static int live();

    // The state to follow, not owned; nullptr selects the element's own state.
    void setExternalState(SimDeviceState* state) { m_external.store(state); }
    SimDeviceState* externalState() const { return m_external.load(); }
    SimDeviceState& ownState() { return m_own; }

    GstCaps* caps(GstCaps* filter) const;
    static GstCaps* fixate(GstCaps* caps);
    bool setCaps(GstCaps* caps);
    bool decideAllocation(GstQuery* query);
    bool start(GstBaseSrc* src);
    bool latency(GstClockTime* min, GstClockTime* max) const;
    GstFlowReturn create(GstBaseSrc* src, GstBuffer** out);
    void unlock();
    void unlockStop();

private:
    SimDeviceState& state() const;
    bool gone(GstBaseSrc* src) const;
    struct BufferUnref {
        void operator()(GstBuffer* b) const { gst_buffer_unref(b); }
    };
    GstFlowReturn allocate(GstBaseSrc* src, std::unique_ptr<GstBuffer, BufferUnref>& out);
    GstFlowReturn waitForFrame(GstElement* element, GstClockTime* pts);
    GstFlowReturn waitUntil(GstClock* clock, GstClockTime time);
    GstCaps* ringCaps() const;
    GstFlowReturn handOverRingFrame(GstClockTime pts, GstBuffer** out);

    SimDeviceState m_own;
    std::atomic<SimDeviceState*> m_external{nullptr};
    SimFrameRenderer m_renderer;
    SimFrameLog m_log;
    // Set where the environment names a ring: its frames replace rendered ones, and a ring
    // that cannot be opened fails the start (with m_ringError) rather than render unasked.
    std::shared_ptr<const SimFrameRing> m_ring;
    std::string m_ringError;
    size_t m_ringNext = 0;
    GstVideoInfo m_info{};
    // Set on the streaming thread, read also by latency queries from any thread.
    std::atomic<GstClockTime> m_frameDuration{GST_CLOCK_TIME_NONE};
    GstClockTime m_nextFrame = GST_CLOCK_TIME_NONE; // running time of the next frame
    uint64_t m_offset = 0;

    std::mutex m_waitMutex;
    GstClockID m_pendingWait = nullptr; // observed only; owned by waitForFrame
    bool m_flushing = false;
};

} // namespace platform::sim
