#include "platform/media/PinEnum.h"

namespace platform::media {

HRESULT PinEnum::Next(ULONG count, IPin** pins, ULONG* fetched) {
    if (!pins || (count > 1 && !fetched))
        return E_POINTER;
    ULONG n = 0;
    for (; n < count && m_next < m_pins.size(); ++n, ++m_next) {
        pins[n] = m_pins[m_next];
        pins[n]->AddRef();
    }
    if (fetched)
        *fetched = n;
    return n == count ? S_OK : S_FALSE;
}

HRESULT PinEnum::Skip(ULONG count) {
    const size_t left = m_pins.size() - m_next;
    m_next += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
}

} // namespace platform::media
