#include "capture/CSampleGrabberCB.h"

CSampleGrabberCB g_grabberCB;

HRESULT CSampleGrabberCB::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    if (iid == IID_ISampleGrabberCB || iid == IID_IUnknown) {
        *out = static_cast<ISampleGrabberCB*>(this);
        return S_OK;
    }
    if (iid == IGrabberFramesUnread::kIid) {
        *out = static_cast<IGrabberFramesUnread*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CSampleGrabberCB::SampleCB(double, IMediaSample*) {
    return S_OK;
}

HRESULT CSampleGrabberCB::BufferCB(double, BYTE*, long) {
    return S_OK;
}
