#pragma once
// The sample grabber and the callback it offers each frame to.

#include "platform/com/Unknown.h"
#include "platform/media/MediaTypes.h"

struct IMediaSample;

struct ISampleGrabberCB : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x0579154a, 0x2b53, 0x4994, {0xb0, 0xd0, 0xe7, 0x73, 0x14, 0x8e, 0xff, 0x85}};
    virtual HRESULT SampleCB(double sampleTime, IMediaSample* sample) = 0;
    virtual HRESULT BufferCB(double sampleTime, BYTE* buffer, long length) = 0;
};

struct ISampleGrabber : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x6b652fff, 0x11fe, 0x4fce, {0x92, 0xad, 0x02, 0x66, 0xb5, 0xd7, 0xc7, 0x8f}};
    virtual HRESULT SetOneShot(BOOL oneShot) = 0;
    virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* mt) = 0;
    virtual HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* mt) = 0;
    virtual HRESULT SetBufferSamples(BOOL buffer) = 0;
    // which = 0: SampleCB, 1: BufferCB; called on the streaming thread for each frame.
    virtual HRESULT SetCallback(ISampleGrabberCB* callback, long which) = 0;
};

// The platform's names for the interface ids.
inline constexpr const GUID& IID_ISampleGrabber = ISampleGrabber::kIid;
inline constexpr const GUID& IID_ISampleGrabberCB = ISampleGrabberCB::kIid;
