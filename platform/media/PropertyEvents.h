#pragma once
// The property-change reports of a video capture filter (IPropertyEvents), counted with the
// filter: one watch of its backend per followed property, posting to the window.

#include "platform/backends/CaptureBackend.h"
#include "platform/media/FilterInterface.h"
#include "platform/media/StreamConfigInterfaces.h"

#include <memory>
#include <vector>

namespace platform::media {

class PropertyEvents : public FilterInterface<IPropertyEvents> {
public:
    PropertyEvents(BaseFilter& filter, backends::CaptureBackend& backend)
        : FilterInterface(filter), m_backend(backend) {}

    // E_INVALIDARG for an unknown set, E_NOTIMPL when the device reports no changes of it.
    HRESULT NotifyChanges(REFIID set, LONG property, OAHWND window) override;

private:
    struct Follow {
        v4l2::PropertySet set;
        LONG property;
        std::unique_ptr<QObject> watch;
    };

    backends::CaptureBackend& m_backend;
    std::vector<Follow> m_follows;
};

} // namespace platform::media
