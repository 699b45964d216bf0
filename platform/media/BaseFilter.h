#pragma once
// What every filter of the graph shares: its pins, its name and graph, its state, and the
// GStreamer stage it adds to a running stream.

#include "platform/base/GstHandles.h"
#include "platform/com/Unknown.h"
#include "platform/media/FilterGraphInterfaces.h"
#include "platform/media/Pin.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

class BaseFilter : public com::ComObject<IBaseFilter> {
public:
    explicit BaseFilter(std::wstring name) : m_name(std::move(name)) {}

    // Counts every interface it hands out, including those of queryExtra.
    HRESULT QueryInterface(REFIID iid, void** out) override;

    HRESULT EnumPins(IEnumPins** pins) override;
    // The graph is not counted: it owns its filters.
    HRESULT JoinFilterGraph(IFilterGraph* graph, LPCOLESTR name) override;

    const std::vector<std::unique_ptr<Pin>>& pins() const { return m_pins; }
    const std::wstring& name() const { return m_name; }
    IFilterGraph* graph() const { return m_graph; }
    FILTER_STATE state() const { return m_state.load(); }
    void setState(FILTER_STATE state) { m_state.store(state); }
    // Breaks both sides of every connection of this filter.
    void disconnectAll();

    // A bin for the stream built from the chain this filter is in; null when it adds none.
    virtual base::GstElementPtr makeStage() { return nullptr; }
    // True for the filters a stream starts from.
    virtual bool isVideoSource() const { return false; }

protected:
    ~BaseFilter() override = default;
    Pin& addPin(std::unique_ptr<Pin> pin);

private:
    std::wstring m_name;
    IFilterGraph* m_graph = nullptr;
    std::atomic<FILTER_STATE> m_state{State_Stopped};
    std::vector<std::unique_ptr<Pin>> m_pins;
};

} // namespace platform::media
