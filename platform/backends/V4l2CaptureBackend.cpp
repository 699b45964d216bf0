#include "platform/backends/V4l2CaptureBackend.h"

#include "platform/backends/V4l2ControlWatch.h"

#include "platform/v4l2/ControlMap.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <linux/videodev2.h>
#include <numeric>

namespace platform::backends {

namespace {

std::optional<GUID> subtypeOf(uint32_t fourcc) {
    if (fourcc == V4L2_PIX_FMT_MJPEG)
        return MEDIASUBTYPE_MJPG;
    if (fourcc == V4L2_PIX_FMT_YUYV)
        return MEDIASUBTYPE_YUY2;
    return std::nullopt;
}

// Reduced, and unknown (0/0) for an interval no real camera has: shorter than a millisecond,
// longer than 10 s, or not writable as caps.
v4l2::Fraction sensibleInterval(const v4l2::Fraction& f) {
    if (!f.valid())
        return {};
    const uint32_t common = std::gcd(f.numerator, f.denominator);
    const v4l2::Fraction reduced{f.numerator / common, f.denominator / common};
    const uint64_t n = reduced.numerator, d = reduced.denominator;
    const bool sensible = n * 1000 >= d && n <= d * 10 && d <= uint64_t(INT32_MAX);
    return sensible ? reduced : v4l2::Fraction{};
}

bool sensibleSize(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= uint32_t(kMaxFrameSide) &&
           height <= uint32_t(kMaxFrameSide);
}

HRESULT statusOf(const v4l2::Result& r) {
    switch (r.error) {
    case 0:
        return S_OK;
    case ENOTSUP:
    case EINVAL:
        return E_PROP_ID_UNSUPPORTED;
    case ENODEV:
    case ENXIO:
    case ENOENT:
        return HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
    case EBUSY:
        return HRESULT_FROM_WIN32(ERROR_BUSY);
    default:
        return E_FAIL;
    }
}

std::string controlStep(const char* verb, v4l2::PropertySet set, long property) {
    const auto id = v4l2::ControlMap::controlId(set, property);
    char text[48];
    std::snprintf(text, sizeof text, "%s control 0x%x", verb, id.value_or(0));
    return text;
}

} // namespace

V4l2CaptureBackend::V4l2CaptureBackend(std::string nodePath, v4l2::Syscalls& syscalls)
    : m_syscalls(syscalls), m_node(std::move(nodePath), syscalls) {}

std::vector<VideoFormat> V4l2CaptureBackend::formats() {
    std::vector<VideoFormat> out;
    const v4l2::Result listed = m_formats.enumerate();
    m_log.note("listing the capture formats", listed);
    if (!listed.ok())
        return out;
    for (const auto& f : m_formats.formats()) {
        const auto subtype = subtypeOf(f.fourcc);
        if (!subtype || !sensibleSize(f.width, f.height))
            continue;
        const LONG w = static_cast<LONG>(f.width), h = static_cast<LONG>(f.height);
        if (f.intervals.empty())
            out.push_back({*subtype, w, h, {}});
        for (const auto& interval : f.intervals)
            out.push_back({*subtype, w, h, sensibleInterval(interval)});
    }
    return out;
}

VideoFormat V4l2CaptureBackend::current() {
    if (m_chosen)
        return *m_chosen;
    const std::vector<VideoFormat> offered = formats();
    for (const VideoFormat& f : offered)
        if (f.subtype == MEDIASUBTYPE_MJPG)
            return f;
    v4l2::Format now;
    const v4l2::Result read = m_formats.current(now);
    m_log.note("reading the current format", read);
    if (read.ok()) {
        const auto subtype = subtypeOf(now.fourcc);
        const v4l2::Fraction interval = now.intervals.empty() ? v4l2::Fraction{} : now.intervals[0];
        if (subtype && sensibleSize(now.width, now.height))
            return {*subtype, static_cast<LONG>(now.width), static_cast<LONG>(now.height),
                    sensibleInterval(interval)};
    }
    // The node is set to a format we do not stream.
    return offered.empty() ? VideoFormat{} : offered.front();
}

HRESULT V4l2CaptureBackend::get(v4l2::PropertySet set, long property, LONG& value, LONG& flags) {
    int32_t v = 0;
    long f = 0;
    const v4l2::Result r = m_controls.get(set, property, v, f);
    m_log.note(controlStep("reading", set, property), r);
    const HRESULT hr = statusOf(r);
    if (SUCCEEDED(hr)) {
        value = v;
        flags = static_cast<LONG>(f);
    }
    return hr;
}

HRESULT V4l2CaptureBackend::set(v4l2::PropertySet set, long property, LONG value, LONG flags) {
    const v4l2::Result r = m_controls.set(set, property, value, flags);
    m_log.note(controlStep("writing", set, property), r);
    return statusOf(r);
}

HRESULT V4l2CaptureBackend::range(v4l2::PropertySet set, long property, PropertyRange& range) {
    v4l2::Range r;
    const v4l2::Result queried = m_controls.range(set, property, r);
    m_log.note(controlStep("querying", set, property), queried);
    const HRESULT hr = statusOf(queried);
    if (SUCCEEDED(hr))
        range = {r.min, r.max, r.step, r.defaultValue, static_cast<LONG>(r.flags)};
    return hr;
}

std::unique_ptr<QObject> V4l2CaptureBackend::watch(v4l2::PropertySet set, long property,
                                                   std::function<void()> changed) {
    return V4l2ControlWatch::start(m_node.path(), set, property, std::move(changed), m_syscalls);
}

base::GstElementPtr V4l2CaptureBackend::createSource(const VideoFormat& format) {
    base::GstElementPtr bin =
        describedSource("v4l2src name=source ! capsfilter caps=\"" + capsText(format) + "\"");
    if (!bin)
        return nullptr;
    // v4l2src opens the node itself; our descriptor stays for the properties.
    const base::GstElementPtr source(gst_bin_get_by_name(GST_BIN(bin.get()), "source"));
    g_object_set(source.get(), "device", m_node.path().c_str(), nullptr);
    return bin;
}

} // namespace platform::backends
