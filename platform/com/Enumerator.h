#pragma once
// An enumerator over a list fixed when it is made (pins, monikers): each item is handed out
// with a reference of its own.

#include "platform/com/ComPtr.h"

#include <vector>

namespace platform::com {

template <class IEnum, class Item> class Enumerator : public ComObject<IEnum> {
public:
    explicit Enumerator(std::vector<ComPtr<Item>> items) : m_items(std::move(items)) {}

    HRESULT Next(ULONG count, Item** items, ULONG* fetched) override {
        if (!items || (count > 1 && !fetched))
            return E_POINTER;
        ULONG n = 0;
        for (; n < count && m_next < m_items.size(); ++n, ++m_next)
            items[n] = ComPtr<Item>(m_items[m_next]).detach();
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }

private:
    std::vector<ComPtr<Item>> m_items;
    size_t m_next = 0;
};

} // namespace platform::com
