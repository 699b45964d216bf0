#pragma once
// One camera property interface of a video capture filter (IAMVideoProcAmp or
// IAMCameraControl), counted with the filter; both interfaces have the same methods, so each
// is its own small object.

#include "platform/backends/CaptureBackend.h"
#include "platform/media/FilterInterface.h"

namespace platform::media {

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

} // namespace platform::media
