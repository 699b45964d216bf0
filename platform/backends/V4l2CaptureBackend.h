#pragma once
// A real camera behind a video capture filter: formats and properties through its V4L2 node,
// pictures through "v4l2src".

#include "platform/backends/CaptureBackend.h"
#include "platform/backends/V4l2FailureLog.h"
#include "platform/v4l2/CameraControls.h"
#include "platform/v4l2/FormatList.h"
#include "platform/v4l2/SystemSyscalls.h"
#include "platform/v4l2/VideoNode.h"

#include <optional>
#include <string>

namespace platform::backends {

class V4l2CaptureBackend : public CaptureBackend {
public:
    explicit V4l2CaptureBackend(std::string nodePath,
                                v4l2::Syscalls& syscalls = v4l2::SystemSyscalls::instance());

    std::vector<VideoFormat> formats() override;
    // Until one is chosen: the device's first MJPEG format, whatever another program left the
    // node set to (USB 2.0 carries 720p at speed only compressed); for a device without MJPEG,
    // what the node is set to.
    VideoFormat current() override;
    void choose(const VideoFormat& format) override { m_chosen = format; }

    HRESULT get(v4l2::PropertySet set, long property, LONG& value, LONG& flags) override;
    HRESULT set(v4l2::PropertySet set, long property, LONG value, LONG flags) override;
    HRESULT range(v4l2::PropertySet set, long property, PropertyRange& range) override;
    // Through the driver's control events (a UVC camera with a status interrupt endpoint).
    std::unique_ptr<QObject> watch(v4l2::PropertySet set, long property,
                                   std::function<void()> changed) override;

    base::GstElementPtr createSource(const VideoFormat& format) override;

private:
    v4l2::Syscalls& m_syscalls;
    v4l2::VideoNode m_node;
    v4l2::CameraControls m_controls{m_node};
    v4l2::FormatList m_formats{m_node};
    V4l2FailureLog m_log{m_node.path()};
    std::optional<VideoFormat> m_chosen;
};

} // namespace platform::backends
