#pragma once
// The filter graph's interfaces: pins and their enumeration, filters and the graph itself.

#include "platform/com/Unknown.h"
#include "platform/media/MediaTypes.h"

struct IBaseFilter;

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

// The platform's names for the interface ids.
inline constexpr const GUID& IID_IPin = IPin::kIid;
inline constexpr const GUID& IID_IEnumPins = IEnumPins::kIid;
inline constexpr const GUID& IID_IBaseFilter = IBaseFilter::kIid;
inline constexpr const GUID& IID_IFilterGraph = IFilterGraph::kIid;
inline constexpr const GUID& IID_IGraphBuilder = IGraphBuilder::kIid;
