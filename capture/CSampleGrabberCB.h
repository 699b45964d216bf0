#pragma once
// The grabber callback: offered every frame on the streaming thread, it returns at once and
// leaves the frame to the renderer. One static instance; counting is a no-op. It tells the
// grabber that it never reads a frame, so no 24-bit copy is made for it.

#include "platform/media/MediaInterfaces.h"

class CSampleGrabberCB : public ISampleGrabberCB, public IGrabberFramesUnread {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SampleCB(double sampleTime, IMediaSample* sample) override;
    HRESULT BufferCB(double sampleTime, BYTE* buffer, long length) override;
};

extern CSampleGrabberCB g_grabberCB;
