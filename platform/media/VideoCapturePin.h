#pragma once
// The capture output pin of a video capture filter, with its stream configuration.

#include "platform/media/CaptureBackend.h"
#include "platform/media/Pin.h"

namespace platform::media {

class VideoCapturePin : public Pin, public IAMStreamConfig {
public:
    VideoCapturePin(BaseFilter& filter, CaptureBackend& backend);

    HRESULT QueryInterface(REFIID iid, void** out) override {
        return Pin::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return Pin::AddRef(); }
    ULONG Release() override { return Pin::Release(); }

    // Only offered formats are taken; while the filter streams none is.
    HRESULT SetFormat(AM_MEDIA_TYPE* mt) override;
    HRESULT GetFormat(AM_MEDIA_TYPE** mt) override;

protected:
    HRESULT offeredType(AM_MEDIA_TYPE& mt) override;
    HRESULT queryExtra(REFIID iid, void** out) override;

private:
    CaptureBackend& m_backend;
};

} // namespace platform::media
