#pragma once
// The capture framework's interfaces and records that the engine calls and reads, with this
// layer's few additions; the objects behind them are the media layer's filters and graph.

#include "platform/com/TaskMemory.h"
#include "platform/com/Types.h"
#include "platform/com/Unknown.h"
#include "platform/v4l2/PropertySet.h"

#include <cstdint>
#include <functional>

struct IBaseFilter;

// The Win32 names the capture framework's interfaces use that are not the object model's own:
// window handles (widgets here), sized integers and the video window's flag values.

class QWidget;

using LONG_PTR = intptr_t;
using OAHWND = QWidget*; // windows are widgets here
using DWORDLONG = uint64_t;
using WORD = uint16_t;

inline constexpr LONG OATRUE = -1;
inline constexpr LONG OAFALSE = 0;
inline constexpr LONG WS_CHILD = 0x40000000;
inline constexpr LONG WS_CLIPCHILDREN = 0x02000000;

// The records that describe a stream's format: the media type and its video format block.

struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
};

struct WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};

inline constexpr DWORD BI_RGB = 0;

// The filter graph's interfaces: pins and their enumeration, filters and the graph itself.

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

struct PIN_INFO {
    IBaseFilter* pFilter; // counted: the receiver releases it
    PIN_DIRECTION dir;
    OLECHAR achName[128];
};

struct IPin : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x56a86891, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT ConnectedTo(IPin** pin) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
};

struct IEnumPins : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x56a86892, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
    virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
    virtual HRESULT Reset() = 0;
};

struct IBaseFilter : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x56a86895, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
    virtual HRESULT EnumPins(IEnumPins** pins) = 0;
};

struct IFilterGraph : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x56a8689f, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCOLESTR name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT Disconnect(IPin* pin) = 0;
};

struct IGraphBuilder : IFilterGraph {
    using Parent = IFilterGraph;
    static constexpr GUID kIid{
        0x56a868a9, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
};

// What a built graph answers for: media control, the video window, the renderer's frame
// statistics and the graph's events.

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

// The capture graph builder, which finds a filter's interfaces and pins and renders its
// streams into a graph.

struct IFileSinkFilter;
struct IAMCopyCaptureFileProgress;

struct ICaptureGraphBuilder2 : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x93e5a4e0, 0x2d50, 0x11d2, {0xab, 0xfa, 0x00, 0xa0, 0xc9, 0xc6, 0xe3, 0x8d}};
    virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
    virtual HRESULT GetFiltergraph(IGraphBuilder** graph) = 0;
    virtual HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** mux,
                                      IFileSinkFilter** sink) = 0;
    virtual HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter,
                                  REFIID iid, void** out) = 0;
    virtual HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                 IBaseFilter* intermediate, IBaseFilter* sink) = 0;
    virtual HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter,
                                  REFERENCE_TIME* start, REFERENCE_TIME* stop, WORD startCookie,
                                  WORD stopCookie) = 0;
    virtual HRESULT AllocCapFile(LPCOLESTR file, DWORDLONG size) = 0;
    virtual HRESULT CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort,
                                    IAMCopyCaptureFileProgress* callback) = 0;
    virtual HRESULT FindPin(IUnknown* source, PIN_DIRECTION dir, const GUID* category,
                            const GUID* type, BOOL unconnected, int index, IPin** pin) = 0;
};

// The sample grabber and the callback it offers each frame to.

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

// A capture filter's stream configuration and its camera properties, with the reports of the
// property changes the device makes on its own.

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

// Device enumeration: the system device enumerator, monikers with their bind contexts and
// parsing, and the property bags that hold a device's label.

struct IBindCtx : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{0x0000000e, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
};

struct IErrorLog : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x3127ca40, 0x446e, 0x11ce, {0x81, 0x35, 0x00, 0xaa, 0x00, 0x4b, 0xb8, 0x51}};
};

struct IPropertyBag : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x55272a00, 0x42cb, 0x11ce, {0x81, 0x35, 0x00, 0xaa, 0x00, 0x4b, 0xb8, 0x51}};
    // "FriendlyName" reads as VT_BSTR; the caller clears the variant.
    virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) = 0;
};

struct IMoniker : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{0x0000000f, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT BindToObject(IBindCtx* ctx, IMoniker* left, REFIID iid, void** out) = 0;
    virtual HRESULT BindToStorage(IBindCtx* ctx, IMoniker* left, REFIID iid, void** out) = 0;
    virtual HRESULT IsEqual(IMoniker* other) = 0; // S_OK or S_FALSE
    // The identity of the device, in task memory; the caller frees it.
    virtual HRESULT GetDisplayName(IBindCtx* ctx, IMoniker* left, LPOLESTR* name) = 0;
};

struct IEnumMoniker : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{0x00000102, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) = 0;
    virtual HRESULT Reset() = 0;
};

struct ICreateDevEnum : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x29840822, 0x5b84, 0x11d0, {0xbd, 0x3b, 0x00, 0xa0, 0xc9, 0x11, 0xce, 0x86}};
    // S_OK with an enumerator when the category has devices, S_FALSE and none otherwise.
    virtual HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD flags) = 0;
};

HRESULT CreateBindCtx(DWORD reserved, IBindCtx** ctx);
// Parses a device identity into a moniker; never opens anything.
HRESULT MkParseDisplayName(IBindCtx* ctx, LPCOLESTR name, ULONG* eaten, IMoniker** out);

// A grabber callback that answers this interface is told of every frame but never reads its
// bytes: the grabber then makes no 24-bit copy of the frame for it, and BufferCB gets the
// frame's time with no bytes (a null buffer of length 0).

struct IGrabberFramesUnread : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x3c2f6d1e, 0x8a47, 0x4b0d, {0x9e, 0x51, 0x27, 0xd4, 0x6a, 0x0b, 0xc3, 0x98}};
};

// This layer's addition to IMediaControl: Run returns once the stream has started, without
// waiting for its first frame; a failure found before that frame is told here instead.

struct IRunFailureNotify : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x7a3e51c2, 0x4b0d, 0x4f6e, {0x9a, 0x21, 0x5c, 0x17, 0xe2, 0x88, 0x30, 0x4d}};
    // Called on the user-interface thread, at most once per Run, after the graph stopped
    // itself; an empty callback stops the telling.
    virtual HRESULT SetRunFailureCallback(std::function<void(HRESULT)> callback) = 0;
};

// The platform's names for the interface ids.
inline constexpr const GUID& IID_IPin = IPin::kIid;
inline constexpr const GUID& IID_IEnumPins = IEnumPins::kIid;
inline constexpr const GUID& IID_IBaseFilter = IBaseFilter::kIid;
inline constexpr const GUID& IID_IFilterGraph = IFilterGraph::kIid;
inline constexpr const GUID& IID_IGraphBuilder = IGraphBuilder::kIid;
inline constexpr const GUID& IID_IMediaControl = IMediaControl::kIid;
inline constexpr const GUID& IID_IVideoWindow = IVideoWindow::kIid;
inline constexpr const GUID& IID_IQualProp = IQualProp::kIid;
inline constexpr const GUID& IID_IMediaEvent = IMediaEvent::kIid;
inline constexpr const GUID& IID_IMediaEventEx = IMediaEventEx::kIid;
inline constexpr const GUID& IID_ICaptureGraphBuilder2 = ICaptureGraphBuilder2::kIid;
inline constexpr const GUID& IID_ISampleGrabber = ISampleGrabber::kIid;
inline constexpr const GUID& IID_ISampleGrabberCB = ISampleGrabberCB::kIid;
inline constexpr const GUID& IID_IAMStreamConfig = IAMStreamConfig::kIid;
inline constexpr const GUID& IID_IAMVideoProcAmp = IAMVideoProcAmp::kIid;
inline constexpr const GUID& IID_IAMCameraControl = IAMCameraControl::kIid;
inline constexpr const GUID& IID_IPropertyEvents = IPropertyEvents::kIid;
inline constexpr const GUID& IID_IPropertyBag = IPropertyBag::kIid;
inline constexpr const GUID& IID_IMoniker = IMoniker::kIid;
inline constexpr const GUID& IID_ICreateDevEnum = ICreateDevEnum::kIid;
inline constexpr const GUID& IID_IRunFailureNotify = IRunFailureNotify::kIid;
