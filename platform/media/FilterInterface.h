#pragma once
// One more interface of a filter, as a small object of its own that the filter counts: it
// answers for itself and hands every other query to the filter.

#include "platform/media/BaseFilter.h"

namespace platform::media {

template <class Interface> class FilterInterface : public Interface {
public:
    explicit FilterInterface(BaseFilter& filter) : m_filter(filter) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (iid == Interface::kIid) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        return m_filter.QueryInterface(iid, out);
    }
    ULONG AddRef() override { return m_filter.AddRef(); }
    ULONG Release() override { return m_filter.Release(); }

private:
    BaseFilter& m_filter;
};

} // namespace platform::media
