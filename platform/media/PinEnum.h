#pragma once
// Enumerates a filter's pins; keeps the filter alive while it exists.

#include "platform/com/ComPtr.h"
#include "platform/media/FilterGraphInterfaces.h"

#include <vector>

namespace platform::media {

class PinEnum : public com::ComObject<IEnumPins> {
public:
    PinEnum(ComPtr<IBaseFilter> filter, std::vector<IPin*> pins)
        : m_filter(std::move(filter)), m_pins(std::move(pins)) {}

    HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }

private:
    ComPtr<IBaseFilter> m_filter;
    std::vector<IPin*> m_pins; // owned by the filter
    size_t m_next = 0;
};

} // namespace platform::media
