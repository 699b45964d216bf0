#include "platform/media/AudioCaptureFilter.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/MediaTypeRecords.h"
#include "platform/media/Pin.h"

#include <cstring>

namespace platform::media {

namespace {

// Describes PCM sound and never streams; takes only the one format it offers.
class AudioCapturePin : public StreamConfigPin {
public:
    explicit AudioCapturePin(BaseFilter& filter)
        : StreamConfigPin(filter, PINDIR_OUTPUT, L"Capture", PIN_CATEGORY_CAPTURE,
                          MEDIATYPE_Audio) {}

    HRESULT SetFormat(AM_MEDIA_TYPE* mt) override {
        if (!mt)
            return E_POINTER;
        AM_MEDIA_TYPE mine;
        if (const HRESULT hr = fillPcmType(mine); FAILED(hr))
            return hr;
        const bool same = mt->majortype == mine.majortype && mt->subtype == mine.subtype &&
                          mt->formattype == mine.formattype && mt->pbFormat &&
                          mt->cbFormat >= sizeof(WAVEFORMATEX) &&
                          std::memcmp(mt->pbFormat, mine.pbFormat, sizeof(WAVEFORMATEX)) == 0;
        freeMediaTypeBlock(mine);
        return same ? S_OK : VFW_E_INVALIDMEDIATYPE;
    }
    HRESULT GetFormat(AM_MEDIA_TYPE** mt) override {
        return newTaskMediaType(mt, [](AM_MEDIA_TYPE& r) { return fillPcmType(r); });
    }
};

} // namespace

AudioCaptureFilter::AudioCaptureFilter() : BaseFilter(L"Audio Capture", FilterRole::Inert) {
    addPin(std::make_unique<AudioCapturePin>(*this));
}

} // namespace platform::media
