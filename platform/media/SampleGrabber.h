#pragma once
// The sample grabber: decodes frames to packed RGB, hands each to a callback on the streaming
// thread in RGB24, then passes them on to whatever its output connects to.

#include "platform/media/BaseFilter.h"
#include "platform/media/GrabberCallbackSlot.h"

#include <memory>

namespace platform::media {

class SampleGrabber : public BaseFilter, public ISampleGrabber {
public:
    SampleGrabber();

    HRESULT QueryInterface(REFIID iid, void** out) override {
        return BaseFilter::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return BaseFilter::AddRef(); }
    ULONG Release() override { return BaseFilter::Release(); }

    // Only one-shot off is supported: a preview grabs every frame.
    HRESULT SetOneShot(BOOL oneShot) override;
    // Video with RGB24 or any subtype (null record: any); others are refused.
    HRESULT SetMediaType(const AM_MEDIA_TYPE* mt) override;
    HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* mt) override;
    HRESULT SetBufferSamples(BOOL) override { return S_OK; }
    // which 1: BufferCB per frame. which 0 (SampleCB) is accepted but nothing is called,
    // as there are no media sample objects here. Anything else: E_INVALIDARG.
    HRESULT SetCallback(ISampleGrabberCB* callback, long which) override;

    void describe(StreamParts& parts) override { parts.grabber = m_slot; }

protected:
    HRESULT queryExtra(REFIID iid, void** out) override;

private:
    std::shared_ptr<GrabberCallbackSlot> m_slot = std::make_shared<GrabberCallbackSlot>();
};

} // namespace platform::media
