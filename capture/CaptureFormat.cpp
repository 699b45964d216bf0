#include "capture/CaptureFormat.h"

#include "graph/mtype.h"
#include "platform/com/MediaGuids.h"
#include "platform/media/MediaInterfaces.h"

namespace {

VIDEOINFOHEADER* videoInfoOf(AM_MEDIA_TYPE* mt) {
    if (mt->formattype != FORMAT_VideoInfo || !mt->pbFormat ||
        mt->cbFormat < sizeof(VIDEOINFOHEADER))
        return nullptr;
    return reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat);
}

} // namespace

std::optional<GUID> requestPictureSize(IAMStreamConfig* config) {
    AM_MEDIA_TYPE* mt = nullptr;
    if (config->GetFormat(&mt) != S_OK || !mt)
        return std::nullopt;
    if (VIDEOINFOHEADER* vih = videoInfoOf(mt)) {
        const LONG oldWidth = vih->bmiHeader.biWidth;
        const LONG oldHeight = vih->bmiHeader.biHeight;
        vih->bmiHeader.biWidth = 1280;
        // Keep the row order (a negative height is top-down); a height of 0 has no sign.
        vih->bmiHeader.biHeight = oldHeight < 0 ? -720 : 720;
        if (FAILED(config->SetFormat(mt))) {
            vih->bmiHeader.biWidth = oldWidth;
            vih->bmiHeader.biHeight = oldHeight;
            config->SetFormat(mt);
        }
    }
    const GUID major = mt->majortype;
    DeleteMediaType(mt);
    return major;
}

std::optional<HRESULT> requestFrameRate(IAMStreamConfig* config, double framesPerSecond) {
    AM_MEDIA_TYPE* mt = nullptr;
    if (config->GetFormat(&mt) != S_OK || !mt)
        return std::nullopt;
    std::optional<HRESULT> hr;
    if (VIDEOINFOHEADER* vih = videoInfoOf(mt)) {
        vih->AvgTimePerFrame = static_cast<REFERENCE_TIME>(10000000.0 / framesPerSecond);
        hr = config->SetFormat(mt);
    }
    DeleteMediaType(mt);
    return hr;
}
