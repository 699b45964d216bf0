#pragma once
// What one simulated camera keeps "on the device": the model it is, its six properties, its
// faults and its counters. Shared between the user-interface thread and the streaming thread, so
// every member is atomic or guarded; the object lives as long as the simulated device (the
// program).

#include "platform/sim/SimPageImage.h"
#include "res/MagnifierModel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform::sim {

// The camera properties, in the order the control channel and the tests name them.
enum class Property { Zoom, Brightness, Backlight, Gamma, Hue, Saturation };
constexpr int kPropertyCount = 6;

// WriteError: the device refuses every control write (a stalled control request).
enum class Fault { Refuse720p, Busy, Vanish, ReadError, WriteError };
constexpr int kFaultCount = 5;

struct ValueRange {
    int32_t min;
    int32_t max;
    int32_t defaultValue;
};

class SimDeviceState {
public:
    // Told of a change made on the device itself; runs on the thread that made the change.
    using ChangeListener = std::function<void(Property)>;

    explicit SimDeviceState(const model::MagnifierModel& model = model::kMagnifier)
        : m_model(model) {
        resetValues();
    }

    // The model's row: its zoom table, colour modes and masks.
    const model::MagnifierModel& model() const { return m_model; }

    // What the magnifier answers for each control's range when new; its defaults are the
    // values it holds when new: the model's initial step, natural colour, left hand, normal
    // model, no reading line, no reading mask.
    static constexpr ValueRange defaultRange(Property p,
                                             const model::MagnifierModel& m = model::kMagnifier) {
        const std::array<ValueRange, kPropertyCount> ranges{{{0, m.steps() - 1, m.initialStep},
                                                             {0, m.colourModes() - 1, 0},
                                                             {0, 1, 0},
                                                             {0, 255, 0},
                                                             {0, 255, 255},
                                                             {0, 255, 255}}};
        return ranges[index(p)];
    }
    // The range this device answers, and to which the driver clamps a write; another model
    // (or firmware) may offer less than the table.
    ValueRange range(Property p) const {
        const std::lock_guard lock(m_rangesMutex);
        return m_ranges[index(p)];
    }
    void setRange(Property p, ValueRange r) {
        const std::lock_guard lock(m_rangesMutex);
        m_ranges[index(p)] = r;
    }

    void resetValues() {
        for (int i = 0; i < kPropertyCount; ++i) {
            const ValueRange r = defaultRange(static_cast<Property>(i), m_model);
            m_values[i].store(r.defaultValue);
            setRange(static_cast<Property>(i), r);
        }
    }

    int32_t value(Property p) const { return m_values[index(p)].load(); }
    // A change made on the device itself (the user turning its wheel); reported to the
    // listeners while the device reports changes.
    void setValue(Property p, int32_t v) {
        m_values[index(p)].store(v);
        if (m_reportsChanges.load())
            tellListeners(p);
    }
    // A write by the viewer: changes the value and is counted. Like the driver, which tells
    // every other open handle of a control written through one, it is reported whether or
    // not the device reports its own changes.
    void hostWrite(Property p, int32_t v) {
        m_values[index(p)].store(v);
        m_writes[index(p)].fetch_add(1);
        tellListeners(p);
    }
    uint64_t writes(Property p) const { return m_writes[index(p)].load(); }
    // A read by the viewer, counted so tests can tell what the viewer asked for.
    void countRead(Property p) { m_reads[index(p)].fetch_add(1); }
    uint64_t reads(Property p) const { return m_reads[index(p)].load(); }

    // Like a camera with a status interrupt endpoint: off by default, as on a device that
    // must be polled.
    bool reportsChanges() const { return m_reportsChanges.load(); }
    void setReportsChanges(bool on) { m_reportsChanges.store(on); }
    // A token for removeListener; once that returned, the listener is never called again.
    int addListener(ChangeListener listener) {
        const std::lock_guard lock(m_listenersMutex);
        m_listeners.emplace_back(++m_lastToken, std::move(listener));
        return m_lastToken;
    }
    void removeListener(int token) {
        const std::lock_guard lock(m_listenersMutex);
        std::erase_if(m_listeners, [token](const auto& entry) { return entry.first == token; });
    }

    bool fault(Fault f) const { return m_faults[static_cast<int>(f)].load(); }
    void setFault(Fault f, bool on) { m_faults[static_cast<int>(f)].store(on); }

    // One frame in every `every` that the device encodes is damaged on its way out; 0 damages
    // none. Counting starts again at each change, so 1 damages the very next frame.
    uint32_t damageEvery() const { return m_damageEvery.load(); }
    void setDamageEvery(uint32_t every) {
        m_sinceDamage.store(0);
        m_damageEvery.store(every);
    }
    // Asked by the streaming thread once per encoded frame: the number of this damaged frame
    // (0, 1, ...) when it is one to damage.
    std::optional<uint64_t> takeDamage() {
        const uint32_t every = m_damageEvery.load();
        if (every == 0 || m_sinceDamage.fetch_add(1) + 1 < every)
            return std::nullopt;
        m_sinceDamage.store(0);
        return m_damagedFrames.fetch_add(1);
    }
    uint64_t damagedFrames() const { return m_damagedFrames.load(); }

    bool plugged() const { return m_plugged.load(); }
    void setPlugged(bool on) { m_plugged.store(on); }

    // The picture under the camera; null for the built-in page.
    std::shared_ptr<const SimPageImage> page() const {
        const std::lock_guard lock(m_pageMutex);
        return m_page;
    }
    void setPage(std::shared_ptr<const SimPageImage> page) {
        const std::lock_guard lock(m_pageMutex);
        m_page = std::move(page);
    }

    uint64_t frames() const { return m_frames.load(); }
    uint64_t countFrame() { return m_frames.fetch_add(1); }
    // Each time a stream from the device started, as a camera's STREAMON.
    uint64_t streamStarts() const { return m_streamStarts.load(); }
    void countStreamStart() { m_streamStarts.fetch_add(1); }

private:
    static constexpr int index(Property p) { return static_cast<int>(p); }

    void tellListeners(Property p) {
        const std::lock_guard lock(m_listenersMutex);
        for (const auto& [token, listener] : m_listeners)
            listener(p);
    }

    const model::MagnifierModel& m_model;
    std::array<std::atomic<int32_t>, kPropertyCount> m_values{};
    mutable std::mutex m_rangesMutex;
    std::array<ValueRange, kPropertyCount> m_ranges{};
    std::array<std::atomic<uint64_t>, kPropertyCount> m_writes{};
    std::array<std::atomic<uint64_t>, kPropertyCount> m_reads{};
    std::array<std::atomic<bool>, kFaultCount> m_faults{};
    std::atomic<bool> m_plugged{false};
    std::atomic<bool> m_reportsChanges{false};
    std::atomic<uint64_t> m_frames{0};
    std::atomic<uint64_t> m_streamStarts{0};
    std::atomic<uint32_t> m_damageEvery{0};
    std::atomic<uint32_t> m_sinceDamage{0};
    std::atomic<uint64_t> m_damagedFrames{0};
    mutable std::mutex m_pageMutex;
    std::shared_ptr<const SimPageImage> m_page;
    std::mutex m_listenersMutex;
    std::vector<std::pair<int, ChangeListener>> m_listeners;
    int m_lastToken = 0;
};

} // namespace platform::sim
