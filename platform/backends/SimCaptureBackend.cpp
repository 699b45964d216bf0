#include "platform/backends/SimCaptureBackend.h"

#include "platform/sim/SimDeviceState.h"
#include "platform/sim/SimFrameDamage.h"
#include "platform/sim/SimFrameRing.h"
#include "platform/sim/SimSourceRegistration.h"
#include "platform/sim/TavelinSimSrc.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace platform::backends {

namespace {

using sim::Property;
using v4l2::PropertySet;

std::optional<Property> simProperty(PropertySet set, long property) {
    if (set == PropertySet::CameraControl)
        return property == CameraControl_Zoom ? std::optional(Property::Zoom) : std::nullopt;
    switch (property) {
    case VideoProcAmp_Brightness:
        return Property::Brightness;
    case VideoProcAmp_BacklightCompensation:
        return Property::Backlight;
    case VideoProcAmp_Gamma:
        return Property::Gamma;
    case VideoProcAmp_Hue:
        return Property::Hue;
    case VideoProcAmp_Saturation:
        return Property::Saturation;
    default:
        return std::nullopt;
    }
}

// Hands the device's change reports of one property to the user-interface thread.
class SimPropertyWatch : public QObject {
public:
    SimPropertyWatch(sim::SimDeviceState& state, Property property, std::function<void()> changed)
        : m_state(state), m_changed(std::move(changed)) {
        m_token = m_state.addListener([this, property](Property p) {
            if (p == property)
                QMetaObject::invokeMethod(this, m_changed, Qt::QueuedConnection);
        });
    }
    // Once the listener is gone no new call is queued; queued ones die with this object.
    ~SimPropertyWatch() override { m_state.removeListener(m_token); }

private:
    sim::SimDeviceState& m_state;
    std::function<void()> m_changed;
    int m_token = 0;
};

} // namespace

SimCaptureBackend::SimCaptureBackend(sim::SimDeviceState& state) : m_state(state) {
    const char* first = std::getenv("TAVELIN_SIM_FORMAT");
    if (first != nullptr && std::string_view(first) == "YUYV")
        m_current.subtype = MEDIASUBTYPE_YUY2;
}

std::vector<VideoFormat> SimCaptureBackend::formats() {
    std::vector<VideoFormat> out;
    const bool with720 = !m_state.fault(sim::Fault::Refuse720p);
    // As the magnifier describes itself: each size at 30 (its default), 60 and 15 fps.
    constexpr v4l2::Fraction kIntervals[] = {kFirstInterval, {1, 60}, {1, 15}};
    for (const GUID& subtype : {MEDIASUBTYPE_MJPG, MEDIASUBTYPE_YUY2}) {
        for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{640, 480}}) {
            if (width == 1280 && !with720)
                continue;
            for (const v4l2::Fraction interval : kIntervals)
                out.push_back({subtype, width, height, interval});
        }
    }
    return out;
}

VideoFormat SimCaptureBackend::current() {
    const std::vector<VideoFormat> offered = formats();
    if (std::find(offered.begin(), offered.end(), m_current) != offered.end())
        return m_current;
    for (const VideoFormat& f : offered)
        if (f.interval == kFirstInterval)
            return f;
    return offered.empty() ? VideoFormat{} : offered.front();
}

HRESULT SimCaptureBackend::readable() const {
    if (!m_state.plugged())
        return HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
    if (m_state.fault(sim::Fault::ReadError))
        return HRESULT_FROM_WIN32(ERROR_GEN_FAILURE);
    return S_OK;
}

HRESULT SimCaptureBackend::get(PropertySet set, long property, LONG& value, LONG& flags) {
    const auto p = simProperty(set, property);
    if (!p)
        return E_PROP_ID_UNSUPPORTED;
    m_state.countRead(*p);
    if (const HRESULT hr = readable(); FAILED(hr))
        return hr;
    value = m_state.value(*p);
    flags = VideoProcAmp_Flags_Manual;
    return S_OK;
}

HRESULT SimCaptureBackend::set(PropertySet set, long property, LONG value, LONG) {
    const auto p = simProperty(set, property);
    if (!p)
        return E_PROP_ID_UNSUPPORTED;
    if (!m_state.plugged())
        return HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
    if (m_state.fault(sim::Fault::WriteError))
        return HRESULT_FROM_WIN32(ERROR_GEN_FAILURE);
    // The driver clamps a write to the control's range before it reaches the device; reads
    // are not clamped, so a value the device set itself may lie outside it.
    const sim::ValueRange r = m_state.range(*p);
    m_state.hostWrite(*p, std::clamp<LONG>(value, r.min, r.max));
    return S_OK;
}

HRESULT SimCaptureBackend::range(PropertySet set, long property, PropertyRange& range) {
    const auto p = simProperty(set, property);
    if (!p)
        return E_PROP_ID_UNSUPPORTED;
    const sim::ValueRange r = m_state.range(*p);
    range = {r.min, r.max, 1, r.defaultValue, VideoProcAmp_Flags_Manual};
    return S_OK;
}

std::unique_ptr<QObject> SimCaptureBackend::watch(PropertySet set, long property,
                                                  std::function<void()> changed) {
    const auto p = simProperty(set, property);
    if (!p)
        return nullptr;
    return std::make_unique<SimPropertyWatch>(m_state, *p, std::move(changed));
}

// The simulator makes raw frames and, for a JPEG format, encodes them as a camera does.
base::GstElementPtr SimCaptureBackend::createSource(const VideoFormat& format) {
    // Made known here, on the simulator's side of the seam, the first time it is wanted.
    sim::registerSimSource();
    // A benchmark's ring of frames made beforehand is handed on as it is, JPEG or not.
    const bool ring = sim::SimFrameRing::wanted();
    const bool encode = format.subtype == MEDIASUBTYPE_MJPG && !ring;
    base::GstElementPtr bin = describedSource(
        std::string(sim::kSimSourceFactoryName) + " name=source ! capsfilter caps=\"" +
        capsText(format, !ring) + "\"" + (encode ? " ! jpegenc" : ""));
    if (!bin)
        return nullptr;
    const base::GstElementPtr source(gst_bin_get_by_name(GST_BIN(bin.get()), "source"));
    g_object_set(source.get(), "state", static_cast<gpointer>(&m_state), nullptr);
    if (encode) {
        const base::GstPadPtr out(gst_element_get_static_pad(bin.get(), "src"));
        sim::attachFrameDamage(out.get(), m_state);
    }
    return bin;
}

} // namespace platform::backends
