#pragma once
// The capture pin of a sound capture filter: it describes PCM sound and never streams.

#include "platform/media/StreamConfigPin.h"

namespace platform::media {

class AudioCapturePin : public StreamConfigPin {
public:
    explicit AudioCapturePin(BaseFilter& filter);

    // Takes only the one PCM format it offers.
    HRESULT SetFormat(AM_MEDIA_TYPE* mt) override;
    HRESULT GetFormat(AM_MEDIA_TYPE** mt) override;
};

} // namespace platform::media
