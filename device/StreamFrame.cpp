#include "device/StreamFrame.h"

#include "capture/CAMCap.h"
#include "graph/mtype.h"
#include "platform/com/MediaGuids.h"

#include <cstdlib>
#include <limits>

namespace device {

QSize StreamFrameSize(const CAMCap& cap) {
    const CaptureState state = cap.GetCaptureState();
    AM_MEDIA_TYPE* mt = nullptr;
    if (!state.m_pVideoConfig || state.m_pVideoConfig->GetFormat(&mt) != S_OK || !mt)
        return {};
    QSize size;
    if (mt->formattype == FORMAT_VideoInfo && mt->pbFormat &&
        mt->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
        const LONG width = vih->bmiHeader.biWidth;
        const LONG height = vih->bmiHeader.biHeight; // negative: rows top-down
        if (width > 0 && height != 0 && height != std::numeric_limits<LONG>::min())
            size = QSize(width, std::abs(height));
    }
    DeleteMediaType(mt);
    return size;
}

} // namespace device
