#include "platform/media/DeviceMonikerEnum.h"

#include "platform/media/DeviceMoniker.h"

#include <algorithm>

namespace platform::media {

HRESULT DeviceMonikerEnum::Next(ULONG count, IMoniker** monikers, ULONG* fetched) {
    if (!monikers || (count > 1 && !fetched))
        return E_POINTER;
    ULONG n = 0;
    for (; n < count && m_next < m_identities.size(); ++n, ++m_next)
        monikers[n] = makeCom<IMoniker, DeviceMoniker>(m_identities[m_next]).detach();
    if (fetched)
        *fetched = n;
    return n == count ? S_OK : S_FALSE;
}

HRESULT DeviceMonikerEnum::Skip(ULONG count) {
    const size_t left = m_identities.size() - m_next;
    m_next += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
}

} // namespace platform::media
