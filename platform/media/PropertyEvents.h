#pragma once
// The property-change reports of a video capture filter (IPropertyEvents), counted with the
// filter: one watch of its backend per followed property, posting to the window.

#include "platform/media/BaseFilter.h"
#include "platform/media/CaptureBackend.h"

#include <memory>
#include <vector>

namespace platform::media {

class PropertyEvents : public IPropertyEvents {
public:
    PropertyEvents(BaseFilter& filter, CaptureBackend& backend)
        : m_filter(filter), m_backend(backend) {}

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return m_filter.AddRef(); }
    ULONG Release() override { return m_filter.Release(); }

    // E_INVALIDARG for an unknown set, E_NOTIMPL when the device reports no changes of it.
    HRESULT NotifyChanges(REFIID set, LONG property, OAHWND window) override;

private:
    struct Follow {
        v4l2::PropertySet set;
        LONG property;
        std::unique_ptr<QObject> watch;
    };

    BaseFilter& m_filter;
    CaptureBackend& m_backend;
    std::vector<Follow> m_follows;
};

} // namespace platform::media
