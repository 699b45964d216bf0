#pragma once
// The capture pin of a sound capture filter: it describes PCM sound and never streams.

#include "platform/media/Pin.h"

namespace platform::media {

class AudioCapturePin : public Pin, public IAMStreamConfig {
public:
    explicit AudioCapturePin(BaseFilter& filter);

    HRESULT QueryInterface(REFIID iid, void** out) override {
        return Pin::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return Pin::AddRef(); }
    ULONG Release() override { return Pin::Release(); }

    // Takes only the one PCM format it offers.
    HRESULT SetFormat(AM_MEDIA_TYPE* mt) override;
    HRESULT GetFormat(AM_MEDIA_TYPE** mt) override;

protected:
    HRESULT offeredType(AM_MEDIA_TYPE& mt) override;
    HRESULT queryExtra(REFIID iid, void** out) override;
};

} // namespace platform::media
