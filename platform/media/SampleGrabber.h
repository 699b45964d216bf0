#pragma once
// The sample grabber: hands each frame to a callback on the streaming thread in RGB24 (unless
// the callback never reads the bytes), then passes it on as it came to whatever its output
// connects to; its callback slot is shared with the pipeline's probe.

#include "platform/com/ComPtr.h"
#include "platform/media/BaseFilter.h"
#include "platform/media/JpegToRgb.h"
#include "platform/media/MediaInterfaces.h"
#include "platform/media/Yuy2ToRgb.h"

#include <gst/gst.h>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {

// The grabber's callback, set on the user-interface thread and called by the stream's pad
// probe on the streaming thread.
class GrabberCallbackSlot {
public:
    void set(ISampleGrabberCB* callback, long which);
    // Hands one frame to BufferCB, in 24-bit RGB, when that is what was asked for; the caps
    // of `pad` say what the buffer holds (YUYV or JPEG as the camera sent it, converted for it).
    void deliver(GstBuffer* buffer, GstPad* pad);

private:
    std::mutex m_mutex;
    ComPtr<ISampleGrabberCB> m_callback;
    long m_which = 1;
    bool m_unread = false;
    std::vector<uint8_t> m_rgb; // streaming thread only
    Yuy2ToRgb m_yuy2;           // and so are these
    JpegToRgb m_jpeg;

    // The frame in 24-bit RGB in m_rgb, from what `caps` says `frame` holds; false for a
    // frame that does not convert.
    bool toRgb(const uint8_t* frame, size_t size, GstCaps* caps);
};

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
