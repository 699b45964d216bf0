#pragma once
// The simulated magnifier behind a video capture filter: its formats, its property store and
// the "tavelinsimsrc" element.

#include "platform/backends/CaptureBackend.h"

namespace platform::sim {
class SimDeviceState;
}

namespace platform::backends {

class SimCaptureBackend : public CaptureBackend {
public:
    // Not owning: the state lives as long as the simulated device (the program).
    // TAVELIN_SIM_FORMAT=YUYV makes YUYV the first format, as some cameras have it, so that
    // benchmarks can drive the raw path.
    explicit SimCaptureBackend(sim::SimDeviceState& state);

    std::vector<VideoFormat> formats() override;
    // The chosen format, or the first one offered at 30 fps when the device no longer
    // offers it (a device refusing 720p never streams 720p).
    VideoFormat current() override;
    void choose(const VideoFormat& format) override { m_current = format; }

    HRESULT get(v4l2::PropertySet set, long property, LONG& value, LONG& flags) override;
    HRESULT set(v4l2::PropertySet set, long property, LONG value, LONG flags) override;
    HRESULT range(v4l2::PropertySet set, long property, PropertyRange& range) override;
    // Reports come only while the device's change reports are switched on.
    std::unique_ptr<QObject> watch(v4l2::PropertySet set, long property,
                                   std::function<void()> changed) override;

    base::GstElementPtr createSource(const VideoFormat& format) override;

private:
    HRESULT readable() const;

    static constexpr v4l2::Fraction kFirstInterval{1, 30};

    sim::SimDeviceState& m_state;
    // Like a UVC camera's first format.
    VideoFormat m_current{MEDIASUBTYPE_MJPG, 1280, 720, kFirstInterval};
};

} // namespace platform::backends
