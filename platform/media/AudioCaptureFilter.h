#pragma once
// The filter a sound capture device binds to: it sits in the graph so the engine finds it,
// but adds nothing to a stream.

#include "platform/media/BaseFilter.h"

namespace platform::media {

class AudioCaptureFilter : public BaseFilter {
public:
    AudioCaptureFilter();
};

} // namespace platform::media
