#pragma once
// What a built graph answers for: media control, the video window, the renderer's frame
// statistics and the graph's events.

#include "platform/com/Unknown.h"
#include "platform/media/FilterGraphInterfaces.h"
#include "platform/media/Win32Aliases.h"

struct IMediaControl : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x56a868b1, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
    virtual HRESULT Run() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(LONG timeoutMs, FILTER_STATE* state) = 0;
};

struct IVideoWindow : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x56a868b4, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
    virtual HRESULT put_Owner(OAHWND owner) = 0;
    virtual HRESULT get_Owner(OAHWND* owner) = 0;
    virtual HRESULT put_WindowStyle(LONG style) = 0;
    virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
    virtual HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
    virtual HRESULT put_Visible(LONG visible) = 0;
};

// A renderer's frame statistics.
struct IQualProp : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x1bd0ecb0, 0xf8e2, 0x11ce, {0xaa, 0xc6, 0x00, 0x20, 0xaf, 0x0b, 0x99, 0xa3}};
    virtual HRESULT get_FramesDrawn(int* frames) = 0;
};

// Graph event codes.
inline constexpr LONG EC_COMPLETE = 0x01;
inline constexpr LONG EC_ERRORABORT = 0x03;
inline constexpr LONG EC_DEVICE_LOST = 0x1F;

struct IMediaEvent : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x56a868b6, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
    virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) = 0;
    virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

struct IMediaEventEx : IMediaEvent {
    using Parent = IMediaEvent;
    static constexpr GUID kIid{
        0x56a868c0, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
    virtual HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) = 0;
};

// The platform's names for the interface ids.
inline constexpr const GUID& IID_IMediaControl = IMediaControl::kIid;
inline constexpr const GUID& IID_IVideoWindow = IVideoWindow::kIid;
inline constexpr const GUID& IID_IQualProp = IQualProp::kIid;
inline constexpr const GUID& IID_IMediaEvent = IMediaEvent::kIid;
inline constexpr const GUID& IID_IMediaEventEx = IMediaEventEx::kIid;
