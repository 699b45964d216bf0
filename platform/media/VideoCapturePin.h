#pragma once
// The capture output pin of a video capture filter, with its stream configuration.

#include "platform/backends/CaptureBackend.h"
#include "platform/media/StreamConfigPin.h"

namespace platform::media {

class VideoCapturePin : public StreamConfigPin {
public:
    VideoCapturePin(BaseFilter& filter, backends::CaptureBackend& backend);

    // Only offered formats are taken; while the filter streams none is.
    HRESULT SetFormat(AM_MEDIA_TYPE* mt) override;
    HRESULT GetFormat(AM_MEDIA_TYPE** mt) override;

private:
    backends::CaptureBackend& m_backend;
};

} // namespace platform::media
