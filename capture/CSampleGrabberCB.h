#pragma once
// The grabber callback: offered every frame on the streaming thread, it returns at once and
// leaves the frame to the renderer. One static instance; counting is a no-op.

#include "platform/media/SampleGrabberInterfaces.h"

class CSampleGrabberCB : public ISampleGrabberCB {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SampleCB(double sampleTime, IMediaSample* sample) override;
    HRESULT BufferCB(double sampleTime, BYTE* buffer, long length) override;
};

extern CSampleGrabberCB g_grabberCB;
