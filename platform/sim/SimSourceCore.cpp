#include "platform/sim/SimSourceCore.h"

#include <atomic>
#include <cstdlib>

#include "platform/base/GstHandles.h"
#include "platform/sim/SimPicture.h"

namespace platform::sim {

namespace {

constexpr const char* kCaps720 = "video/x-raw, format=YUY2, width=1280, height=720, "
                                 "framerate={ 60/1, 30/1 }, pixel-aspect-ratio=1/1, "
                                 "interlace-mode=progressive, colorimetry=bt601";
constexpr const char* kCaps480 = "video/x-raw, format=YUY2, width=640, height=480, "
                                 "framerate={ 60/1, 30/1 }, pixel-aspect-ratio=1/1, "
                                 "interlace-mode=progressive, colorimetry=bt601";

} // namespace

namespace {
std::atomic<int> g_liveSources{0};
} // namespace

SimSourceCore::SimSourceCore() {
    ++g_liveSources;
    m_own.setPlugged(true);
    gst_video_info_init(&m_info);
    if (SimFrameRing::wanted())
        m_ring = SimFrameRing::open(std::getenv(SimFrameRing::kEnvironment), m_ringError);
}

SimSourceCore::~SimSourceCore() {
    --g_liveSources;
}

int SimSourceCore::live() {
    return g_liveSources.load();
}

SimDeviceState& SimSourceCore::state() const {
    SimDeviceState* external = m_external.load();
    return external != nullptr ? *external : const_cast<SimDeviceState&>(m_own);
}

GstCaps* SimSourceCore::ringCaps() const {
    const bool jpeg = m_ring->kind() == SimFrameRing::Kind::Jpeg;
    GstCaps* caps = gst_caps_from_string(
        jpeg ? "image/jpeg, framerate={ 60/1, 30/1 }, pixel-aspect-ratio=1/1"
             : "video/x-raw, format=YUY2, framerate={ 60/1, 30/1 }, pixel-aspect-ratio=1/1, "
               "interlace-mode=progressive, colorimetry=bt601");
    gst_caps_set_simple(caps, "width", G_TYPE_INT, m_ring->width(), "height", G_TYPE_INT,
                        m_ring->height(), nullptr);
    return caps;
}

GstCaps* SimSourceCore::caps(GstCaps* filter) const {
    if (m_ring) {
        GstCaps* offered = ringCaps();
        if (filter == nullptr)
            return offered;
        GstCaps* both = gst_caps_intersect_full(filter, offered, GST_CAPS_INTERSECT_FIRST);
        gst_caps_unref(offered);
        return both;
    }
    // A device that refuses 720p offers only the small mode, so the viewer must fall back.
    base::GstCapsPtr offered(gst_caps_from_string(kCaps480));
    if (!state().fault(Fault::Refuse720p))
        offered.reset(gst_caps_merge(gst_caps_from_string(kCaps720), offered.release()));
    if (filter == nullptr)
        return offered.release();
    return gst_caps_intersect_full(filter, offered.get(), GST_CAPS_INTERSECT_FIRST);
}

GstCaps* SimSourceCore::fixate(GstCaps* caps) {
    caps = gst_caps_make_writable(caps);
    guint preferred = 0;
    bool found = false;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        GstStructure* s = gst_caps_get_structure(caps, i);
        gst_structure_fixate_field_nearest_int(s, "width", 1280);
        gst_structure_fixate_field_nearest_int(s, "height", 720);
        gst_structure_fixate_field_nearest_fraction(s, "framerate", 60, 1);
        int width = 0;
        if (!found && gst_structure_get_int(s, "width", &width) && width == 1280) {
            preferred = i;
            found = true;
        }
    }
    // Downstream that does not care gets the device's main mode, 1280x720 at 60.
    GstCaps* chosen = gst_caps_copy_nth(caps, preferred);
    gst_caps_unref(caps);
    return gst_caps_fixate(chosen);
}

bool SimSourceCore::setCaps(GstCaps* caps) {
    if (m_ring) {
        const GstStructure* s = gst_caps_get_structure(caps, 0);
        int n = 0, d = 0;
        if (!gst_structure_get_fraction(s, "framerate", &n, &d) || n <= 0 || d <= 0)
            return false;
        if (m_ring->kind() == SimFrameRing::Kind::Yuy2 && !gst_video_info_from_caps(&m_info, caps))
            return false;
        m_frameDuration = gst_util_uint64_scale_int(GST_SECOND, d, n);
        m_nextFrame = GST_CLOCK_TIME_NONE;
        return true;
    }
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_YUY2 || info.fps_n <= 0 || info.fps_d <= 0)
        return false;
    m_info = info;
    m_frameDuration = gst_util_uint64_scale_int(GST_SECOND, info.fps_d, info.fps_n);
    m_nextFrame = GST_CLOCK_TIME_NONE;
    return true;
}

bool SimSourceCore::decideAllocation(GstQuery* query) {
    if (m_ring)
        return true; // a ring's frames are handed on as they lie in the file
    // Our own pool, so the frame layout is always the negotiated one and a frame costs no
    // fresh allocation.
    GstCaps* caps = nullptr;
    gst_query_parse_allocation(query, &caps, nullptr);
    const guint size = static_cast<guint>(GST_VIDEO_INFO_SIZE(&m_info));
    constexpr guint kMinBuffers = 2;
    const base::GstBufferPoolPtr pool(gst_video_buffer_pool_new());
    GstStructure* config = gst_buffer_pool_get_config(pool.get());
    gst_buffer_pool_config_set_params(config, caps, size, kMinBuffers, 0);
    if (!gst_buffer_pool_set_config(pool.get(), config))
        return false;
    if (gst_query_get_n_allocation_pools(query) > 0)
        gst_query_set_nth_allocation_pool(query, 0, pool.get(), size, kMinBuffers, 0);
    else
        gst_query_add_allocation_pool(query, pool.get(), size, kMinBuffers, 0);
    return true;
}

bool SimSourceCore::start(GstBaseSrc* src) {
    SimDeviceState& s = state();
    if (s.fault(Fault::Busy)) {
        GST_ELEMENT_ERROR(src, RESOURCE, BUSY, ("Device is busy."),
                          ("The simulated magnifier is in use by another program."));
        return false;
    }
    if (SimFrameRing::wanted() && !m_ring) {
        GST_ELEMENT_ERROR(src, RESOURCE, OPEN_READ, ("Cannot read the frame ring."),
                          ("%s", m_ringError.c_str()));
        return false;
    }
    if (!s.plugged()) {
        GST_ELEMENT_ERROR(src, RESOURCE, NOT_FOUND, ("Device not found."),
                          ("The simulated magnifier is not plugged in."));
        return false;
    }
    m_nextFrame = GST_CLOCK_TIME_NONE;
    m_offset = 0;
    m_ringNext = 0;
    s.countStreamStart();
    return true;
}

bool SimSourceCore::latency(GstClockTime* min, GstClockTime* max) const {
    const GstClockTime duration = m_frameDuration.load();
    if (!GST_CLOCK_TIME_IS_VALID(duration))
        return false;
    *min = duration;
    *max = duration;
    return true;
}

bool SimSourceCore::gone(GstBaseSrc* src) const {
    const SimDeviceState& s = state();
    if (s.plugged() && !s.fault(Fault::Vanish))
        return false;
    // The words a real camera source uses when its device disappears.
    GST_ELEMENT_ERROR(src, RESOURCE, READ, ("Could not read from resource."),
                      ("The simulated magnifier was unplugged."));
    return true;
}

GstFlowReturn SimSourceCore::create(GstBaseSrc* src, GstBuffer** out) {
    if (!GST_CLOCK_TIME_IS_VALID(m_frameDuration.load()))
        return GST_FLOW_NOT_NEGOTIATED;
    if (gone(src))
        return GST_FLOW_ERROR;
    GstClockTime pts = GST_CLOCK_TIME_NONE;
    const GstFlowReturn waited = waitForFrame(GST_ELEMENT(src), &pts);
    if (waited != GST_FLOW_OK)
        return waited;
    if (gone(src))
        return GST_FLOW_ERROR;
    if (m_ring)
        return handOverRingFrame(pts, out);

    std::unique_ptr<GstBuffer, BufferUnref> buffer;
    const GstFlowReturn allocated = allocate(src, buffer);
    if (allocated != GST_FLOW_OK)
        return allocated;
    SimDeviceState& s = state();
    const SimPicture picture = SimPicture::fromState(s);
    const auto frameNumber = static_cast<uint32_t>(s.countFrame());
    {
        const base::GstBufferMapping mapping(buffer.get(), GST_MAP_WRITE);
        if (!mapping.ok() ||
            !m_renderer.render(mapping.data(), GST_VIDEO_INFO_PLANE_STRIDE(&m_info, 0),
                               GST_VIDEO_INFO_WIDTH(&m_info), GST_VIDEO_INFO_HEIGHT(&m_info),
                               picture, frameNumber, s.page()))
            return GST_FLOW_ERROR;
    }
    m_log.record(frameNumber, picture.step);
    GST_BUFFER_PTS(buffer.get()) = pts;
    GST_BUFFER_DTS(buffer.get()) = GST_CLOCK_TIME_NONE;
    GST_BUFFER_DURATION(buffer.get()) = m_frameDuration.load();
    GST_BUFFER_OFFSET(buffer.get()) = m_offset;
    GST_BUFFER_OFFSET_END(buffer.get()) = ++m_offset;
    *out = buffer.release();
    return GST_FLOW_OK;
}

GstFlowReturn SimSourceCore::handOverRingFrame(GstClockTime pts, GstBuffer** out) {
    const SimFrameRing::Frame frame = m_ring->frame(m_ringNext++);
    // Each buffer keeps the mapping alive, however long downstream holds it.
    auto* keep = new std::shared_ptr<const SimFrameRing>(m_ring);
    GstBuffer* buffer = gst_buffer_new_wrapped_full(
        GST_MEMORY_FLAG_READONLY, const_cast<uint8_t*>(frame.data), frame.size, 0, frame.size, keep,
        [](gpointer p) { delete static_cast<std::shared_ptr<const SimFrameRing>*>(p); });
    SimDeviceState& s = state();
    s.countFrame();
    GST_BUFFER_PTS(buffer) = pts;
    GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
    GST_BUFFER_DURATION(buffer) = m_frameDuration.load();
    GST_BUFFER_OFFSET(buffer) = m_offset;
    GST_BUFFER_OFFSET_END(buffer) = ++m_offset;
    // The moment the frame is handed on: nothing is left to do to it here.
    m_log.record(frame.stamp, SimPicture::fromState(s).step);
    *out = buffer;
    return GST_FLOW_OK;
}

GstFlowReturn SimSourceCore::allocate(GstBaseSrc* src,
                                      std::unique_ptr<GstBuffer, BufferUnref>& out) {
    const base::GstBufferPoolPtr pool(gst_base_src_get_buffer_pool(src));
    GstBuffer* buffer = nullptr;
    if (pool) {
        const GstFlowReturn r = gst_buffer_pool_acquire_buffer(pool.get(), &buffer, nullptr);
        if (r != GST_FLOW_OK)
            return r;
    } else {
        buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&m_info), nullptr);
    }
    out.reset(buffer);
    if (!out || gst_buffer_get_size(buffer) < GST_VIDEO_INFO_SIZE(&m_info))
        return GST_FLOW_ERROR;
    return GST_FLOW_OK;
}

GstFlowReturn SimSourceCore::waitForFrame(GstElement* element, GstClockTime* pts) {
    base::GstClockPtr clock(gst_element_get_clock(element));
    if (!clock) {
        // Without a clock nothing can be paced; frames simply follow each other.
        *pts = m_offset * m_frameDuration.load();
        return GST_FLOW_OK;
    }
    const GstClockTime base = gst_element_get_base_time(element);
    const GstClockTime now = gst_clock_get_time(clock.get());
    const GstClockTime running = now > base ? now - base : 0;
    // Start on the first frame, and after a stall resume now instead of bursting.
    if (!GST_CLOCK_TIME_IS_VALID(m_nextFrame) || running > m_nextFrame + m_frameDuration.load())
        m_nextFrame = running;

    if (m_nextFrame > running) {
        const GstFlowReturn waited = waitUntil(clock.get(), base + m_nextFrame);
        if (waited != GST_FLOW_OK)
            return waited;
    }
    *pts = m_nextFrame;
    m_nextFrame += m_frameDuration.load();
    return GST_FLOW_OK;
}

GstFlowReturn SimSourceCore::waitUntil(GstClock* clock, GstClockTime time) {
    base::GstClockIdPtr wait(gst_clock_new_single_shot_id(clock, time));
    {
        std::lock_guard lock(m_waitMutex);
        if (m_flushing)
            return GST_FLOW_FLUSHING;
        m_pendingWait = wait.get();
    }
    const GstClockReturn result = gst_clock_id_wait(wait.get(), nullptr);
    {
        std::lock_guard lock(m_waitMutex);
        m_pendingWait = nullptr;
        if (m_flushing || result == GST_CLOCK_UNSCHEDULED)
            return GST_FLOW_FLUSHING;
    }
    return GST_FLOW_OK;
}

void SimSourceCore::unlock() {
    std::lock_guard lock(m_waitMutex);
    m_flushing = true;
    if (m_pendingWait != nullptr)
        gst_clock_id_unschedule(m_pendingWait);
}

void SimSourceCore::unlockStop() {
    std::lock_guard lock(m_waitMutex);
    m_flushing = false;
}

} // namespace platform::sim
