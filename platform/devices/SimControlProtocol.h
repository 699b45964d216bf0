#pragma once
// The simulator's control language: one request line in, one answer line out
// ("ok", "ok VALUE" or "error TEXT"), applied to the simulated bus.

#include <string>
#include <string_view>
#include <vector>

namespace platform::sim {
class SimDeviceState;
}

namespace platform::devices {

class SimulatedDeviceBus;

class SimControlProtocol {
public:
    explicit SimControlProtocol(SimulatedDeviceBus& bus) : m_bus(bus) {}

    // The line without its terminator; the answer without one.
    std::string answer(std::string_view line);

private:
    using Words = std::vector<std::string_view>;

    // The device a request names, or the default one; the error answer when there is none.
    struct Target {
        sim::SimDeviceState* state;
        std::string error;
    };
    Target target(const Words& args, size_t fixed, const char* usage);

    std::string plug(const Words& args, bool on);
    std::string set(const Words& args);
    std::string range(const Words& args);
    std::string get(const Words& args);
    std::string writes(const Words& args);
    std::string fault(const Words& args);
    std::string frames(const Words& args);
    std::string streams(const Words& args);
    std::string reads(const Words& args);
    std::string events(const Words& args);
    std::string damage(const Words& args);
    std::string damaged(const Words& args);
    std::string page(std::string_view line, const Words& args);

    SimulatedDeviceBus& m_bus;
};

} // namespace platform::devices
