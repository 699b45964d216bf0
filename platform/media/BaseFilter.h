#pragma once
// What every filter of the graph shares: its pins, its name, its role in the preview, its
// state, and the part it puts into its graph's pipeline.

#include "platform/base/GstHandles.h"
#include "platform/com/Unknown.h"
#include "platform/media/MediaInterfaces.h"
#include "platform/media/Pin.h"
#include "platform/media/StreamPipeline.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

// Where a filter can stand in the one topology the graph streams: a video source, then
// a grabber, then a renderer; anything else adds nothing to a stream.
enum class FilterRole { VideoSource, Grabber, Renderer, Inert };

class BaseFilter : public com::ComObject<IBaseFilter> {
public:
    BaseFilter(std::wstring name, FilterRole role) : m_name(std::move(name)), m_role(role) {}

    // One of our filters (any of its interfaces), or null for anyone else's.
    static BaseFilter* of(IUnknown* unknown);

    // Counts every interface it hands out, including those of queryExtra.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    HRESULT EnumPins(IEnumPins** pins) override;

    const std::vector<std::unique_ptr<Pin>>& pins() const { return m_pins; }
    const std::wstring& name() const { return m_name; }
    void setName(std::wstring name) { m_name = std::move(name); }
    FilterRole role() const { return m_role; }
    FILTER_STATE state() const { return m_state.load(); }
    void setState(FILTER_STATE state) { m_state.store(state); }

    // Puts this filter's part into the pipeline of the chain it is in.
    virtual void describe(StreamParts&) {}

protected:
    ~BaseFilter() override = default;
    Pin& addPin(std::unique_ptr<Pin> pin);

private:
    std::wstring m_name;
    FilterRole m_role;
    std::atomic<FILTER_STATE> m_state{State_Stopped};
    std::vector<std::unique_ptr<Pin>> m_pins;
};

} // namespace platform::media
