#pragma once
// A capture filter's stream configuration and its camera properties, with the reports of the
// property changes the device makes on its own.

#include "platform/com/Unknown.h"
#include "platform/media/MediaTypes.h"
#include "platform/media/Win32Aliases.h"
#include "platform/v4l2/PropertySet.h"

struct IAMStreamConfig : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0xc6e13340, 0x30ac, 0x11d0, {0xa1, 0x8c, 0x00, 0xa0, 0xc9, 0x11, 0x89, 0x56}};
    virtual HRESULT SetFormat(AM_MEDIA_TYPE* mt) = 0;
    // The record and its format block are task memory; the caller frees them.
    virtual HRESULT GetFormat(AM_MEDIA_TYPE** mt) = 0;
};

struct IAMVideoProcAmp : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0xc6e13360, 0x30ac, 0x11d0, {0xa1, 0x8c, 0x00, 0xa0, 0xc9, 0x11, 0x89, 0x56}};
    virtual HRESULT GetRange(LONG property, LONG* min, LONG* max, LONG* step, LONG* deflt,
                             LONG* capsFlags) = 0;
    virtual HRESULT Set(LONG property, LONG value, LONG flags) = 0;
    virtual HRESULT Get(LONG property, LONG* value, LONG* flags) = 0;
};

struct IAMCameraControl : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0xc6e13370, 0x30ac, 0x11d0, {0xa1, 0x8c, 0x00, 0xa0, 0xc9, 0x11, 0x89, 0x56}};
    virtual HRESULT GetRange(LONG property, LONG* min, LONG* max, LONG* step, LONG* deflt,
                             LONG* capsFlags) = 0;
    virtual HRESULT Set(LONG property, LONG value, LONG flags) = 0;
    virtual HRESULT Get(LONG property, LONG* value, LONG* flags) = 0;
};

// Not one of the framework's own interfaces: a capture filter's reports of property values
// that the device changed on its own (UVC status interrupts), so a window can follow them at
// once instead of at its next poll.
struct IPropertyEvents : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x7d3c61a2, 0x4f0e, 0x4b8e, {0x9a, 0x52, 0x1c, 0x6e, 0x0b, 0x93, 0x2f, 0x41}};
    // From now on a PropertyChangedEvent is posted to window for each change of the
    // property that the device reports; a null window stops the reports. set is
    // IID_IAMVideoProcAmp or IID_IAMCameraControl. A device that never reports changes still
    // answers S_OK: whether one will come is not known in advance.
    virtual HRESULT NotifyChanges(REFIID set, LONG property, OAHWND window) = 0;
};

// The platform's names for the interface ids.
inline constexpr const GUID& IID_IAMStreamConfig = IAMStreamConfig::kIid;
inline constexpr const GUID& IID_IAMVideoProcAmp = IAMVideoProcAmp::kIid;
inline constexpr const GUID& IID_IAMCameraControl = IAMCameraControl::kIid;
inline constexpr const GUID& IID_IPropertyEvents = IPropertyEvents::kIid;
