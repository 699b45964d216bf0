#include "platform/media/AudioCapturePin.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/MediaTypeRecords.h"

#include <cstring>

namespace platform::media {

AudioCapturePin::AudioCapturePin(BaseFilter& filter)
    : StreamConfigPin(filter, PINDIR_OUTPUT, L"Capture", PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio) {}

HRESULT AudioCapturePin::SetFormat(AM_MEDIA_TYPE* mt) {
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

HRESULT AudioCapturePin::GetFormat(AM_MEDIA_TYPE** mt) {
    return newTaskMediaType(mt, [](AM_MEDIA_TYPE& r) { return fillPcmType(r); });
}

} // namespace platform::media
