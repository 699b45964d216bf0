#pragma once
// What one simulated camera keeps "on the device": its six properties, its faults and its
// counters. Shared between the user-interface thread and the streaming thread, so every
// member is atomic; the object lives as long as the simulated device (the program).

#include <array>
#include <atomic>
#include <cstdint>

namespace platform::sim {

// The camera properties, in the order the control channel and the tests name them.
enum class Property { Zoom, Brightness, Backlight, Gamma, Hue, Saturation };
constexpr int kPropertyCount = 6;

enum class Fault { Refuse720p, Busy, Vanish, ReadError };
constexpr int kFaultCount = 4;

class SimDeviceState {
public:
    SimDeviceState() { resetValues(); }

    // The values a magnifier holds when new: step 4 (10x), natural colour, left hand,
    // normal model, no reading line, no reading mask.
    void resetValues() {
        const std::array<int32_t, kPropertyCount> defaults{4, 0, 0, 0, 255, 255};
        for (int i = 0; i < kPropertyCount; ++i)
            m_values[i].store(defaults[i]);
    }

    int32_t value(Property p) const { return m_values[index(p)].load(); }
    // A change made on the device itself (the user turning its wheel).
    void setValue(Property p, int32_t v) { m_values[index(p)].store(v); }
    // A write by the viewer: changes the value and is counted.
    void hostWrite(Property p, int32_t v) {
        m_values[index(p)].store(v);
        m_writes[index(p)].fetch_add(1);
    }
    uint64_t writes(Property p) const { return m_writes[index(p)].load(); }

    bool fault(Fault f) const { return m_faults[static_cast<int>(f)].load(); }
    void setFault(Fault f, bool on) { m_faults[static_cast<int>(f)].store(on); }

    bool plugged() const { return m_plugged.load(); }
    void setPlugged(bool on) { m_plugged.store(on); }

    uint64_t frames() const { return m_frames.load(); }
    uint64_t countFrame() { return m_frames.fetch_add(1); }

private:
    static int index(Property p) { return static_cast<int>(p); }

    std::array<std::atomic<int32_t>, kPropertyCount> m_values{};
    std::array<std::atomic<uint64_t>, kPropertyCount> m_writes{};
    std::array<std::atomic<bool>, kFaultCount> m_faults{};
    std::atomic<bool> m_plugged{false};
    std::atomic<uint64_t> m_frames{0};
};

} // namespace platform::sim
