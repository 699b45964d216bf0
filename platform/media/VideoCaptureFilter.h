#pragma once
// The filter a video capture device binds to: one capture pin, the camera properties, and the
// source stage of the stream; the device-specific part is its backend.

#include "platform/backends/CaptureBackend.h"
#include "platform/media/BaseFilter.h"
#include "platform/media/PropertyControl.h"
#include "platform/media/PropertyEvents.h"
#include "platform/media/StreamConfigInterfaces.h"

#include <memory>

namespace platform::media {

class VideoCaptureFilter : public BaseFilter {
public:
    explicit VideoCaptureFilter(std::unique_ptr<backends::CaptureBackend> backend);

    // The source with the chosen format, as the device sends it.
    void describe(StreamParts& parts) override;

protected:
    HRESULT queryExtra(REFIID iid, void** out) override;

private:
    std::unique_ptr<backends::CaptureBackend> m_backend;
    PropertyControl<IAMVideoProcAmp, v4l2::PropertySet::ProcAmp> m_procAmp;
    PropertyControl<IAMCameraControl, v4l2::PropertySet::CameraControl> m_cameraControl;
    PropertyEvents m_events;
};

} // namespace platform::media
