#include "platform/media/RendererQuality.h"

#include <limits>

namespace platform::media {

namespace {

// The interface counts in int; a count beyond it stays at the largest.
int asInt(uint64_t count) {
    return count > uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                             : static_cast<int>(count);
}

} // namespace

HRESULT RendererQuality::get_FramesDrawn(int* frames) {
    if (!frames)
        return E_POINTER;
    const uint64_t stored = m_mailbox->stored();
    const uint64_t dropped = m_mailbox->dropped();
    *frames = asInt(stored - std::min(stored, dropped));
    return S_OK;
}

} // namespace platform::media
