#include "platform/media/AudioCaptureFilter.h"

#include "platform/media/AudioCapturePin.h"

namespace platform::media {

AudioCaptureFilter::AudioCaptureFilter() : BaseFilter(L"Audio Capture", FilterRole::Inert) {
    addPin(std::make_unique<AudioCapturePin>(*this));
}

} // namespace platform::media
