// The control channel's language on any bytes: every line gets exactly one answer line that
// is "ok", "ok VALUE" or "error TEXT".

#include "platform/devices/SimControlProtocol.h"
#include "platform/devices/SimulatedDeviceBus.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::devices::SimulatedDeviceBus bus;
    static platform::devices::SimControlProtocol protocol(bus);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    while (at <= input.size()) {
        const size_t end = std::min(input.find('\n', at), input.size());
        const std::string answer = protocol.answer(input.substr(at, end - at));
        if (answer.find('\n') != std::string::npos)
            std::abort();
        if (answer != "ok" && answer.rfind("ok ", 0) != 0 && answer.rfind("error ", 0) != 0)
            std::abort();
        at = end + 1;
    }
    return 0;
}
