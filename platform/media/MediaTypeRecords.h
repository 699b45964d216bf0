#pragma once
// Fills and frees the media type records the framework hands to its callers; format blocks
// are task memory.

#include "platform/backends/VideoFormat.h"
#include "platform/com/TaskMemory.h"
#include "platform/media/MediaInterfaces.h"

namespace platform::media {

// Zeroes the record, then sets a video type with a VIDEOINFOHEADER block (E_OUTOFMEMORY when
// the block cannot be had). RGB24 records are top-down: a negative height.
HRESULT fillVideoType(AM_MEDIA_TYPE& mt, const backends::VideoFormat& format);
HRESULT fillRgb24Type(AM_MEDIA_TYPE& mt, LONG width, LONG height);
HRESULT fillPcmType(AM_MEDIA_TYPE& mt);
// A record in task memory, filled by fill(); null with the status when it failed.
template <class Fill> HRESULT newTaskMediaType(AM_MEDIA_TYPE** out, Fill fill);
// Frees the format block (not the record).
void freeMediaTypeBlock(AM_MEDIA_TYPE& mt);
// The video format a record describes; false when it is not a usable video record.
bool videoFormatOf(const AM_MEDIA_TYPE& mt, backends::VideoFormat& format);

template <class Fill> HRESULT newTaskMediaType(AM_MEDIA_TYPE** out, Fill fill) {
    if (!out)
        return E_POINTER;
    *out = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!*out)
        return E_OUTOFMEMORY;
    const HRESULT hr = fill(**out);
    if (FAILED(hr)) {
        CoTaskMemFree(*out);
        *out = nullptr;
    }
    return hr;
}

} // namespace platform::media
