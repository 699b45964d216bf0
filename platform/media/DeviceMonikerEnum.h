#pragma once
// Enumerates the monikers of one category's devices, as listed when it was made.

#include "platform/com/ComPtr.h"
#include "platform/media/DeviceInterfaces.h"

#include <string>
#include <vector>

namespace platform::media {

class DeviceMonikerEnum : public com::ComObject<IEnumMoniker> {
public:
    explicit DeviceMonikerEnum(std::vector<std::wstring> identities)
        : m_identities(std::move(identities)) {}

    HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }

private:
    std::vector<std::wstring> m_identities;
    size_t m_next = 0;
};

} // namespace platform::media
