#pragma once
// The filter a video capture device binds to: one capture pin, the camera properties and
// their change reports, and the source stage of the stream; the device-specific part is its
// backend.

#include "platform/backends/CaptureBackend.h"
#include "platform/media/BaseFilter.h"
#include "platform/media/MediaInterfaces.h"

#include <memory>
#include <vector>

namespace platform::media {

// One more interface of the filter, as a small object of its own that the filter counts: it
// answers for itself and hands every other query to the filter.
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

// IAMVideoProcAmp and IAMCameraControl have the same methods, so each is its own object.
template <class Interface, v4l2::PropertySet kSet>
class PropertyControl : public FilterInterface<Interface> {
public:
    PropertyControl(BaseFilter& filter, backends::CaptureBackend& backend)
        : FilterInterface<Interface>(filter), m_backend(backend) {}

    HRESULT GetRange(LONG property, LONG* min, LONG* max, LONG* step, LONG* deflt,
                     LONG* capsFlags) override {
        if (!min || !max || !step || !deflt || !capsFlags)
            return E_POINTER;
        backends::PropertyRange r;
        const HRESULT hr = m_backend.range(kSet, property, r);
        if (SUCCEEDED(hr)) {
            *min = r.min;
            *max = r.max;
            *step = r.step;
            *deflt = r.defaultValue;
            *capsFlags = r.flags;
        }
        return hr;
    }
    HRESULT Set(LONG property, LONG value, LONG flags) override {
        return m_backend.set(kSet, property, value, flags);
    }
    HRESULT Get(LONG property, LONG* value, LONG* flags) override {
        if (!value || !flags)
            return E_POINTER;
        return m_backend.get(kSet, property, *value, *flags);
    }

private:
    backends::CaptureBackend& m_backend;
};

// The property-change reports: one watch of the backend per followed property, posting to
// the window.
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

class VideoCaptureFilter : public BaseFilter {
public:
    explicit VideoCaptureFilter(std::unique_ptr<backends::CaptureBackend> backend);

    // The source with the chosen format, as the device sends it.
    void describe(StreamParts& parts) override;

protected:
    HRESULT queryExtra(REFIID iid, void** out) override;

private:
    std::unique_ptr<backends::CaptureBackend> m_backend;
    PropertyControl<IAMVideoProcAmp, v4l2::PropertySet::ProcAmp> m_procAmp;
    PropertyControl<IAMCameraControl, v4l2::PropertySet::CameraControl> m_cameraControl;
    PropertyEvents m_events;
};

} // namespace platform::media
